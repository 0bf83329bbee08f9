#pragma once

#include <memory>

#include <QPointer>
#include <QTest>

#include "auth_fixture.h"
#include "foundation/settings/locale_settings.h"
#include "l10n/app_localizations.h"
#include "settings/settings_screen.h"
#include "settings/settings_hub_row.h"

namespace vantorel::test {

// The application's services signed in on a backend, with the settings hub pushed on the root.
struct SettingsHubFixture
{
    std::unique_ptr<AuthFixture> app;
    QPointer<SettingsScreen> screen;

    explicit SettingsHubFixture(const QString &backendUrl)
        : app(std::make_unique<AuthFixture>(backendUrl))
    {
        // What the root does with a language choice: the texts follow it.
        LocaleSettings &locale = app->locale;
        QObject::connect(&locale, &LocaleSettings::changed, app->root.get(), [&locale] {
            AppLocalizations::setCurrent(lookupAppLocalizations(locale.locale()).language());
        });
    }

    void signIn(const QString &token, const QString &email, bool admin, bool subadmin,
                std::optional<QString> supportEmail = std::nullopt)
    {
        runTask(app->session.signInSession(
            {.token = token, .email = email, .isAdmin = admin, .isSubadmin = subadmin, .supportEmail = supportEmail}));
    }

    SettingsScreen *show(int width, AppServices *services = nullptr)
    {
        app->root->resize(width, 900);
        screen = new SettingsScreen(services ? *services : app->services);
        app->navigator().push(screen.data());
        QTest::qWait(0);
        return screen.data();
    }

    void close()
    {
        app->navigator().replaceAll(new QWidget);
        QTest::qWait(0);
    }

    // The row of that key in the hub's present list (rows are made again on every change).
    SettingsHubRow *row(const QString &key) const
    {
        for (SettingsHubRow *found : screen->findChildren<SettingsHubRow *>(key)) {
            if (found->isVisibleTo(screen))
                return found;
        }
        return nullptr;
    }
};

} // namespace vantorel::test
