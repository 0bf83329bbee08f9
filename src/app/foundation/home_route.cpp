/*
 * Swaps the whole screen stack for the home shell or the sign-in screen through the current
 * navigator.
 */
#include "foundation/home_route.h"

#include "account/sign_in_screen.h"
#include "foundation/app_services.h"
#include "foundation/home_shell.h"
#include "foundation/navigator.h"

namespace vantorel {

void openHomeShell(AppServices &services, bool showFirstLoginTips, const std::optional<QString> &supportEmail)
{
    // Without a current navigator nothing happens, and no screen is created.
    if (Navigator *navigator = Navigator::current())
        navigator->replaceAll(new HomeShell(services, showFirstLoginTips, supportEmail));
}

void openSignIn(AppServices &services)
{
    if (Navigator *navigator = Navigator::current())
        navigator->replaceAll(new SignInScreen(services));
}

} // namespace vantorel
