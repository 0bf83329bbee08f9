/*
 * Gives panel tests a ready signal response and a way to show the strategic panel without a
 * network. A test builds inputs(), passes them to open() and then hands the panel an answer with
 * feed(); both calls let the event loop settle before they return. What the panel reports back
 * through its callbacks is collected in lists that the test can compare.
 */
#pragma once

#include <memory>

#include <QApplication>
#include <QJsonObject>
#include <QTest>

#include "dashboard/hosting/panel_host_inputs.h"
#include "panels/trends/strategic/strategic_opportunity_panel.h"
#include "strategy_signal_fixture.h"

namespace vantorel::test {

// Three categories with two MEGA, two Super and three Up Coming signals; two of the Up Coming
// ones share their card key.
inline QJsonObject strategyResponse()
{
    // The values vary on purpose: symbols in lower case, with spaces or without the quote coin,
    // trade_ready as true, 1 and "TRUE", and "trend" in place of "direction". The xrp signal has a
    // count of 1, below the min_confirmations of 2.
    return jsonObject(R"({
        "mega": [
            {"symbol": "BTC/USDT", "timeframe": "15m", "direction": "LONG", "confidence_score": 90,
             "trade_ready": true, "price": 65000.5, "scanner_timestamp": "2025-03-01 10:00:00",
             "stretched_timeframes": ["1h", "4h"], "timeframes": ["15m", "5m"]},
            {"symbol": "ETH", "timeframe": "1h", "direction": "SHORT", "confidence_score": 60}],
        "super": [
            {"symbol": "btc", "timeframe": "4h", "direction": "LONG", "confidence_score": 80, "trade_ready": 1},
            {"symbol": " SOL ", "timeframe": "1h", "direction": "SHORT", "confidence_score": 75, "trade_ready": "TRUE"}],
        "upcoming": [
            {"symbol": "BTC/USDT", "timeframe": "1h", "trend": "LONG", "confidence_score": 50,
             "scanner_timestamp": "2025-03-01 09:00:00"},
            {"symbol": "BTC/USDT", "timeframe": "1h", "trend": "LONG", "confidence_score": 40,
             "scanner_timestamp": "2025-03-01 09:00:00"},
            {"symbol": "xrp", "timeframe": "15m", "direction": "NEUTRAL", "count": 1}],
        "min_confirmations": 2,
        "last_updated": "2025-03-01 10:05:00"})");
}

// A panel with no session (so no request) that the test feeds answers itself.
struct StrategicPanelFixture
{
    // Each list grows by one entry per callback, in call order, so repeated reports show up as
    // well. The last two stay empty for a full-screen panel, which gets no such callbacks.
    QList<DataTableRequest> opened;
    QList<StrategySignalFilter> reported;
    QList<bool> refreshing;
    // The panel's inputs hold a pointer to this value. It is declared before the panel and so
    // destroyed after it.
    Observable<QString> tab{QStringLiteral("upcoming")};
    std::unique_ptr<StrategicOpportunityPanel> panel;

    PanelHostInputs inputs(bool fullScreen = false, StrategySignalFilter filter = {})
    {
        PanelHostInputs in;
        in.section = QStringLiteral("strategy_signals");
        in.fullScreen = fullScreen;
        in.strategyFilter = filter;
        if (!fullScreen) {
            in.onRefreshingChanged = [this](bool on) { refreshing.append(on); };
            in.onStrategyFilterChanged = [this](const StrategySignalFilter &f) { reported.append(f); };
            in.guideFocus = &tab;
            in.showLegend = true;
        }
        return in;
    }
    // Replaces a panel opened earlier. The callbacks capture this fixture, so it must stay where
    // it is while the panel lives.
    StrategicOpportunityPanel &open(PanelHostInputs in, int width = 1000, int height = 900)
    {
        StrategicOpportunityPanel::Services services{
            .controller = {.session = nullptr, .api = {}, .pickCoin = [](const QString &) {}},
            .openTable = [this](const DataTableRequest &request) { opened.append(request); }};
        panel = std::make_unique<StrategicOpportunityPanel>(std::move(services), in);
        panel->resize(width, height);
        panel->show();
        settle();
        return *panel;
    }
    // Needs a panel from open(); the answer goes straight into the controller, past any request.
    void feed(const QJsonObject &response = strategyResponse())
    {
        panel->controller().takeResponse(response);
        settle();
    }
    // Handling one event can post others, such as a layout followed by a repaint, so three short
    // rounds are run.
    static void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            QTest::qWait(1);
        }
    }
};

} // namespace vantorel::test
