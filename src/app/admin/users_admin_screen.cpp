#include "admin/users_admin_screen.h"

#include "foundation/widgets/screen_frame.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {

UsersAdminScreen::UsersAdminScreen(AppServices &, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"users_admin_screen"_s);
    auto *frame = new ScreenFrame(this);
    frame->setTitle(AppLocalizations::current().pick(u"Users", u"Pengguna", u"用户", u"用戶"));
}

UsersAdminScreen::~UsersAdminScreen() = default;

} // namespace vantorel
