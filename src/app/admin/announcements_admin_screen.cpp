/*
 * Shows a frame titled as the announcements page. The title is picked in the language current at
 * construction, and the services argument stays unnamed because the constructor does not use it.
 */
#include "admin/announcements_admin_screen.h"

#include "foundation/widgets/screen_frame.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {

AnnouncementsAdminScreen::AnnouncementsAdminScreen(AppServices &, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"announcements_admin_screen"_s);
    auto *frame = new ScreenFrame(this);
    frame->setTitle(AppLocalizations::current().pick(u"Announcements", u"Pengumuman", u"公告", u"公告"));
}

AnnouncementsAdminScreen::~AnnouncementsAdminScreen() = default;

} // namespace vantorel
