/*
 * Builds made-up tracker answers and puts a real TrendTrackerPanel on screen for widget tests.
 * trendPayload() derives each field from the row index, so the same count gives the same answer on
 * each run. TrendPanelFixture owns the stores and the root view; open() wires the panel's
 * callbacks to the recording fields, places the panel on a page and waits for its first load to
 * end. The callbacks point back at the fixture, so it must stay in place while the panel lives.
 */
#pragma once

#include <memory>

#include <QJsonArray>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include "foundation/navigation/navigator.h"
#include "foundation/navigation/root_view.h"
#include "foundation/session/session_store.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/settings/secure_store.h"
#include "panels/trends/tracker/trend_tracker_panel.h"

namespace vantorel::test {

// `count` coins with every status, stage and side in turn, 24 readings each.
inline QJsonObject trendPayload(int count)
{
    // There are 8 statuses and 7 stages, which share no factor, so a status and stage pair first
    // repeats after 56 rows. The modulo numbers below must match these lengths.
    static const char *statuses[] = {"flipped", "fading", "counter_trend", "building",
                                     "choppy",  "strong", "steady",        "quiet"};
    static const char *stages[] = {"accelerating", "emerging", "reversing", "exhausting",
                                   "confirmed",    "failed",   "dormant"};
    QJsonArray rows;
    int rising = 0;
    int falling = 0;
    for (int i = 0; i < count; ++i) {
        // Spreads the values over -100 to 100 without randomness: rows 0 to 3 get -100, -63, -26
        // and 11. As 37 and 201 share no factor, the first 201 rows all differ.
        const double value = ((i * 37) % 201) - 100;
        QJsonArray series;
        // Each series climbs or falls evenly from 0 at hour 00 to the row's own value at hour 23.
        for (int j = 0; j < 24; ++j)
            series.append(QJsonObject{{QStringLiteral("value"), value * j / 23.0},
                                      {QStringLiteral("price"), 100.0 + j},
                                      {QStringLiteral("timestamp"), QStringLiteral("2026-01-01 %1:00").arg(j, 2, 10, QLatin1Char('0'))}});
        // The limits are strict: 11 is LONG, while 10 and -10 are still NEUTRAL. In the next line
        // a neutral row selects rising but adds 0, so it is counted on neither side. With 9 rows
        // that gives 3 rising, 5 falling and one, row 8 at -5, in neither count.
        const QString side = value > 10 ? QStringLiteral("LONG") : value < -10 ? QStringLiteral("SHORT") : QStringLiteral("NEUTRAL");
        (value > 10 ? rising : value < -10 ? falling : rising) += value > 10 || value < -10 ? 1 : 0;
        // Three-digit padding makes text order match row order up to C999USDT. The previous stage
        // is taken two places ahead of the current one, so the two always differ.
        rows.append(QJsonObject{{QStringLiteral("symbol"), QStringLiteral("C%1USDT").arg(i, 3, 10, QLatin1Char('0'))},
                                {QStringLiteral("side"), side},
                                {QStringLiteral("intraday_direction"), side},
                                {QStringLiteral("value"), value},
                                {QStringLiteral("status"), QString::fromLatin1(statuses[i % 8])},
                                {QStringLiteral("lifecycle"), QString::fromLatin1(stages[i % 7])},
                                {QStringLiteral("previous_lifecycle"), QString::fromLatin1(stages[(i + 2) % 7])},
                                {QStringLiteral("lifecycle_age_minutes"), i % 90},
                                {QStringLiteral("trend"), QStringLiteral("UP")},
                                {QStringLiteral("aligned"), i % 3 == 0},
                                {QStringLiteral("strength_change"), (i % 11) - 5},
                                {QStringLiteral("price_change_pct"), value / 40},
                                {QStringLiteral("peak"), value},
                                {QStringLiteral("trough"), 0},
                                {QStringLiteral("flips"), i % 4},
                                {QStringLiteral("trend_velocity"), (i % 9) - 4.4},
                                {QStringLiteral("confidence"), 40 + i % 50},
                                {QStringLiteral("confirmation_count"), i % 5},
                                {QStringLiteral("trend_age_minutes"), 35 + i * 17},
                                {QStringLiteral("hold_minutes"), 120 + i * 31},
                                {QStringLiteral("strongest_timeframe"), QStringLiteral("15m")},
                                {QStringLiteral("detected_timeframe"), i % 2 ? QStringLiteral("5m") : QStringLiteral("15m")},
                                {QStringLiteral("higher_timeframe_side"), i % 3 ? QStringLiteral("AGREE") : QStringLiteral("OPPOSE")},
                                {QStringLiteral("live_fresh"), true},
                                {QStringLiteral("live_velocity"), (i % 7) - 3.2},
                                {QStringLiteral("live_acceleration"), (i % 3) - 1},
                                {QStringLiteral("series"), series}});
    }
    return QJsonObject{{QStringLiteral("data"), rows},
                       {QStringLiteral("rising"), rising},
                       {QStringLiteral("falling"), falling},
                       {QStringLiteral("last_updated"), QStringLiteral("2026-01-01 10:00")}};
}

// A Trend Tracker on a page of its own over fresh stores, with nobody signed in, so it sends
// nothing; tests hand it payloads. What it tells its host is recorded.
struct TrendPanelFixture
{
    QTemporaryDir dir;
    PreferencesStore preferences{dir.filePath(QStringLiteral("preferences.json"))};
    MemorySecureStore secure;
    SessionStore session{secure, preferences};
    // Declared after the stores, so the view and the page on it are destroyed while the session
    // and preferences the panel points to still exist.
    std::unique_ptr<RootView> root = std::make_unique<RootView>();
    QPointer<TrendTrackerPanel> panel;
    QStringList opened; // coins sent to the trend lanes
    QStringList picked;
    int fullScreenOpened = 0;

    TrendTrackerPanel &open(QSize size = {1000, 900}, bool fullScreen = false)
    {
        PanelHostInputs inputs;
        inputs.section = QStringLiteral("trend_tracker");
        inputs.fullScreen = fullScreen;
        inputs.onOpenScannerInsights = [this](const QString &symbol) { opened.append(symbol); };
        // A full-screen panel gets neither a way to open full screen again nor a fixed height.
        // Otherwise the height is 100 less than the window's, so the default 900 gives 800.
        if (!fullScreen) {
            inputs.onOpenFullScreen = [this](PanelStartState) { ++fullScreenOpened; };
            inputs.panelHeight = size.height() - 100;
        }
        auto *page = new QWidget();
        auto *column = new QVBoxLayout(page);
        column->setContentsMargins(12, 12, 12, 12);
        panel = new TrendTrackerPanel(TrendTrackerController::Services{.session = &session,
                                                                       .preferences = &preferences,
                                                                       .pickCoin = [this](const QString &coin) {
                                                                           picked.append(coin);
                                                                       }},
                                      inputs, page);
        column->addWidget(panel);
        root->resize(size);
        root->navigator()->replaceAll(page);
        root->show();
        // Returns early once loading ends and gives up after 5 seconds. The result is dropped on
        // purpose, and the short wait after it lets pending layout and paint events run.
        std::ignore = QTest::qWaitFor([this] { return panel && !panel->controller().fields().loading; }, 5000);
        QTest::qWait(20);
        return *panel;
    }
};

} // namespace vantorel::test
