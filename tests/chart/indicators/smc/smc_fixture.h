#pragma once

#include <memory>

#include <QStandardPaths>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "auth_fixture.h"
#include "chart/indicators/smc/smc_access.h"
#include "chart/my_chart_preferences.h"
#include "chart/my_chart_screen.h"
#include "foundation/settings/preferences_store.h"
#include "standin_process.h"

namespace vantorel::test {

inline const QString kSmcDemo = QStringLiteral("demo@vantorel.local");
inline const QString kSmcAdmin = QStringLiteral("admin@vantorel.local");

// The stand-in, the application's services over it and Do Vuvov charts with SMC switched on.
struct SmcFixture
{
    StandinProcess standin;
    std::unique_ptr<AuthFixture> app;

    bool start()
    {
        QStandardPaths::setTestModeEnabled(true);
        if (!standin.start())
            return false;
        app = std::make_unique<AuthFixture>(standin.backendUrl());
        return true;
    }

    // Signs the session in as the account with a minted token; staff as the dashboard tells it.
    void signIn(const QString &email)
    {
        app->signInAs(standin, email, {.isAdmin = email == kSmcAdmin});
        SmcAccessCache::resetForTests();
    }

    QString token() const { return app->session.token().value_or(QString()); }

    void grant(const QString &email, bool granted)
    {
        standin.control("POST", QStringLiteral("/control/smc/access"),
                        {{QStringLiteral("email"), email}, {QStringLiteral("granted"), granted}});
    }

    // A chart of the symbol and timeframe with the "smc" overlay enabled, in a shown window.
    struct Chart
    {
        std::unique_ptr<QWidget> window;
        MyChartScreen *screen = nullptr;
    };
    Chart chart(const QString &email, const QString &timeframe = QStringLiteral("15m"), int width = 1200, int height = 900)
    {
        MyChartPreferences preferences;
        preferences.symbol = QStringLiteral("BTC/USDT");
        preferences.timeframe = timeframe;
        preferences.enabledIndicators = {QStringLiteral("smc")};
        saveMyChartPreferences(PreferencesStore::shared(), chartPreferenceScope(email, false), preferences);
        PreferencesStore::shared().setBool(QStringLiteral("price_chart_tour_seen"), true);
        Chart c;
        c.window = std::make_unique<QWidget>();
        c.window->resize(width, height);
        auto *layout = new QVBoxLayout(c.window.get());
        PanelHostInputs inputs;
        inputs.section = QStringLiteral("price_candlestick");
        inputs.panelHeight = height - 40;
        c.screen = new MyChartScreen(app->services, inputs, {}, c.window.get());
        layout->addWidget(c.screen);
        c.window->show();
        return c;
    }
};

} // namespace vantorel::test
