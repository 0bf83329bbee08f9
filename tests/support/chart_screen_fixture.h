#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QSet>
#include <QString>
#include <QStringList>

#include "auth_fixture.h"
#include "chart/my_chart_screen_state.h"
#include "dashboard/hosting/panel_host_inputs.h"
#include "standin_process.h"

namespace vantorel::test {

// What the chart screen tests share: the stand-in with a signed-in user, the user's chart
// preferences and the inputs of Do Vuvov's screen.
struct ChartScreenFixture
{
    StandinProcess standin;
    std::unique_ptr<AuthFixture> app;

    // Starts the stand-in and signs the user in (the rest of `signIn` as given); false when the
    // stand-in did not start.
    bool start(const QString &user, SessionSignIn signIn = {});

    // The user's chart on BTC/USDT and the timeframe, the indicators on, the panels in this order.
    static bool savePreferences(const QString &user, const QSet<QString> &indicators,
                                const QStringList &panelOrder = {}, const QString &timeframe = QStringLiteral("1h"));
    // The chart's panel in a card of the height, or full screen without one.
    static PanelHostInputs chartPanel(std::optional<double> cardHeight);
    // The screen's inputs with its exchange requests on the stand-in; `more` sets the rest.
    std::function<void(MyChartScreenState::Inputs &)>
    exchangesOnStandin(std::function<void(MyChartScreenState::Inputs &)> more = {});
};

} // namespace vantorel::test
