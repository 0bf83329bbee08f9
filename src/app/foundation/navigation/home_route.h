#pragma once

#include <functional>
#include <optional>

#include <QString>
#include <QStringList>

class QWidget;

namespace vantorel {

struct AppServices;

// The two base screens, built by the composition root: screens below it open them through
// these functions without including the features that make them.
struct HomeRoutes
{
    std::function<QWidget *(AppServices &, bool showFirstLoginTips, const std::optional<QString> &supportEmail)>
        homeShell;
    std::function<QWidget *(AppServices &)> signIn;
};
void setHomeRoutes(HomeRoutes routes);

// Replaces every screen by the signed-in user's home shell, handing on what the sign-in answer
// asked for. Used by the sign-in, registration and authenticator screens.
void openHomeShell(AppServices &services, bool showFirstLoginTips, const std::optional<QString> &supportEmail);

// Replaces every screen by a new sign-in screen (sign-out, an ended session).
void openSignIn(AppServices &services);

// Screens of a higher feature that a lower one opens by name (the profile menu's Alert Sounds).
using ScreenBuilder = std::function<QWidget *(AppServices &)>;
void registerScreenRoute(const QString &name, ScreenBuilder builder);
// Pushes the named screen; false when no screen of that name is registered.
bool pushScreenRoute(const QString &name, AppServices &services);
// The names registered so far, sorted.
QStringList screenRouteNames();

namespace screen_route {
inline const QString kAlertSounds = QStringLiteral("alert_sounds");
inline const QString kMacdProfileSettings = QStringLiteral("macd_profile_settings");
} // namespace screen_route

} // namespace vantorel
