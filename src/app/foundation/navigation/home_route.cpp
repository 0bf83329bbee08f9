/*
 * Keeps process-wide tables of screen builders and turns a request for a screen into a call on the
 * current Navigator. The two base screens replace the whole stack, while named screens are looked
 * up in a hash and pushed on top. Both tables start empty, so until they are filled, opening a
 * base screen does nothing and pushing a named one returns false.
 */
#include "foundation/navigation/home_route.h"

#include <QHash>

#include "foundation/debug_log.h"
#include "foundation/navigation/navigator.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
HomeRoutes &homeRoutes()
{
    static HomeRoutes routes;
    return routes;
}

QHash<QString, ScreenBuilder> &screenRoutes()
{
    static QHash<QString, ScreenBuilder> routes;
    return routes;
}
} // namespace

void setHomeRoutes(HomeRoutes routes)
{
    homeRoutes() = std::move(routes);
}

void openHomeShell(AppServices &services, bool showFirstLoginTips, const std::optional<QString> &supportEmail)
{
    Navigator *navigator = Navigator::current();
    if (navigator && homeRoutes().homeShell)
        navigator->replaceAll([&] { return homeRoutes().homeShell(services, showFirstLoginTips, supportEmail); },
                              u"home_shell"_s);
}

void openSignIn(AppServices &services)
{
    Navigator *navigator = Navigator::current();
    if (navigator && homeRoutes().signIn)
        navigator->replaceAll([&] { return homeRoutes().signIn(services); }, u"sign_in"_s);
}

void registerScreenRoute(const QString &name, ScreenBuilder builder)
{
    // Registering a name again replaces its earlier builder.
    screenRoutes().insert(name, std::move(builder));
}

QStringList screenRouteNames()
{
    QStringList names = screenRoutes().keys();
    names.sort();
    return names;
}

bool pushScreenRoute(const QString &name, AppServices &services)
{
    Navigator *navigator = Navigator::current();
    // An unknown name yields an empty function, which the test below turns into false.
    const ScreenBuilder builder = screenRoutes().value(name);
    if (!navigator || !builder) {
        debugLog(u"No screen route named "_s + name);
        return false;
    }
    navigator->push([&] { return builder(services); }, name);
    return true;
}

} // namespace vantorel
