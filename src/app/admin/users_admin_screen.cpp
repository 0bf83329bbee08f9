#include "admin/users_admin_screen.h"

#include "foundation/widgets/coming_screen.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {

UsersAdminScreen::UsersAdminScreen(AppServices &, QWidget *parent)
    : QWidget(parent)
{
    comingScreen(AppLocalizations::current().pick(u"Users", u"Pengguna", u"用户", u"用戶"), u"users_admin_screen"_s, this);
}

UsersAdminScreen::~UsersAdminScreen() = default;

} // namespace vantorel
