#include "foundation/root/app_routes.h"

#include "account/sign_in/sign_in_screen.h"
#include "alerts/alert_sounds_screen.h"
#include "foundation/navigation/home_route.h"
#include "foundation/root/home_shell.h"
#include "panels/macd/macd_profile_settings_screen.h"

namespace vantorel {

void installAppRoutes()
{
    setHomeRoutes({
        .homeShell = [](AppServices &services, bool showFirstLoginTips, const std::optional<QString> &supportEmail)
            -> QWidget * { return new HomeShell(services, showFirstLoginTips, supportEmail); },
        .signIn = [](AppServices &services) -> QWidget * { return new SignInScreen(services); },
    });
    registerScreenRoute(screen_route::kAlertSounds, [](AppServices &) -> QWidget * { return new AlertSoundsScreen(); });
    registerScreenRoute(screen_route::kMacdProfileSettings,
                        [](AppServices &) -> QWidget * { return new MacdProfileSettingsScreen(); });
}

} // namespace vantorel
