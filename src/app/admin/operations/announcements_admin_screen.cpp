#include "admin/operations/announcements_admin_screen.h"

#include "foundation/widgets/coming_screen.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {

AnnouncementsAdminScreen::AnnouncementsAdminScreen(AppServices &, QWidget *parent)
    : QWidget(parent)
{
    comingScreen(AppLocalizations::current().pick(u"Announcements", u"Pengumuman", u"公告", u"公告"), u"announcements_admin_screen"_s, this);
}

AnnouncementsAdminScreen::~AnnouncementsAdminScreen() = default;

} // namespace vantorel
