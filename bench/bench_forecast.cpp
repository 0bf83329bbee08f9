// Market Forecast, offscreen at pixel ratio 1:
// - the on-device filter over 300 rows (100 coins x 3 horizons) with every filter set, per tab
//   (target under 1 ms);
// - applying a 50-coin answer to the panel and laying out its page of cards (under 50 ms);
// - laying a 30 x 6 forecast table out again at a new width (under 0.5 ms).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLayout>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "foundation/session/activity_tracker.h"
#include "foundation/session/session_store.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/settings/secure_store.h"
#include "foundation/settings/theme_apply.h"
#include "panels/forecast/forecast_row_filter.h"
#include "panels/forecast/forecast_rows.h"
#include "panels/forecast/forecast_table.h"
#include "panels/forecast/market_forecast_panel.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
QJsonObject row(int coin, int horizon)
{
    const double up = 0.2 + 0.005 * (coin % 60);
    const double down = 0.5 - 0.004 * (coin % 50);
    return QJsonObject{
        {u"symbol"_s, u"C%1USDT"_s.arg(coin, 3, 10, QChar(u'0'))},
        {u"horizon_minutes"_s, horizon},
        {u"status"_s, coin % 7 == 0 ? u"STALE_DATA"_s : u"SHADOW"_s},
        {u"forecast_contract"_s, u"candle-forecast-v2"_s},
        {u"model_quality"_s, coin % 3 == 0 ? u"PROMISING"_s : u"NO_EDGE"_s},
        {u"probabilities"_s, QJsonObject{{u"UP"_s, up}, {u"DOWN"_s, down}, {u"SIDEWAYS"_s, 1 - up - down}}},
        {u"validation"_s, QJsonObject{{u"brier"_s, 0.6}, {u"baseline_brier"_s, 0.58 + 0.001 * coin},
                                      {u"return_mae_pct"_s, 0.5}, {u"no_change_mae_pct"_s, 0.52},
                                      {u"interval_coverage"_s, 0.75 + 0.001 * coin}}},
        {u"trade_risks"_s,
         QJsonArray{QJsonObject{{u"book_key"_s, u"aggressive:cross"_s}, {u"direction"_s, u"LONG"_s},
                                {u"timeframe"_s, u"1h"_s},
                                {u"rates"_s, QJsonObject{{u"stop_first"_s, 0.3}, {u"target_first"_s, 0.4},
                                                         {u"unresolved"_s, 0.3}}}},
                    QJsonObject{{u"book_key"_s, u"time_to_market:cross"_s}, {u"direction"_s, u"SHORT"_s},
                                {u"timeframe"_s, u"4h"_s}}}},
        {u"shadow_baseline"_s,
         QJsonObject{{u"books"_s, QJsonObject{{u"aggressive:cross"_s,
                                               QJsonObject{{u"groups"_s, QJsonObject{{u"all"_s, QJsonObject{{u"trades"_s, 3}}}}}}}}}}},
    };
}

QJsonObject answerOf(int coins, int first)
{
    QJsonArray rows;
    for (int coin = first; coin < first + coins; ++coin) {
        for (int horizon : {30, 60, 240})
            rows.append(row(coin, horizon));
    }
    return QJsonObject{{u"status"_s, u"SHADOW"_s}, {u"data"_s, rows}, {u"horizons"_s, QJsonArray{30, 60, 240}}};
}

// Every filter of the tab set; with the coin chosen too, or every coin left in.
ForecastViewState everyFilter(int tab, bool withSymbol)
{
    ForecastViewState view;
    view.tab = tab;
    view.symbol = withSymbol ? u"C043USDT"_s : QString();
    view.horizon = u"60"_s;
    view.quality = {u"NO_EDGE"_s, u"NO_EDGE"_s, u"NO_EDGE"_s};
    view.readiness = {u"ready"_s, u"ready"_s, u"ready"_s};
    view.direction = u"DOWN"_s;
    view.minimumProbability = u".3"_s;
    view.book = u"aggressive:cross"_s;
    view.tradeDirection = u"LONG"_s;
    view.tradeTimeframe = u"1h"_s;
    view.riskAvailability = u"available"_s;
    view.validationMetric = u"coverage_low"_s;
    return view;
}

void filterRows(benchmark::State &state)
{
    const QJsonObject answer = answerOf(100, 0);
    const ForecastViewState view = everyFilter(int(state.range(0)), state.range(1) != 0);
    const QList<int> offered = offeredForecastHorizons(answer);
    int matched = 0;
    for (auto _ : state) {
        matched = 0;
        for (const QJsonObject &r : forecastRowsOf(answer, offered))
            matched += forecastRowMatches(view, true, r) ? 1 : 0;
        benchmark::DoNotOptimize(matched);
    }
    state.counters["matched"] = matched;
}
BENCHMARK(filterRows)->ArgsProduct({{0, 1, 2}, {0, 1}})->ArgNames({"tab", "symbol"})->Unit(benchmark::kMicrosecond);

void applyAnswerAndLayOut(benchmark::State &state)
{
    QTemporaryDir dir;
    PreferencesStore preferences(dir.filePath(u"preferences.json"_s));
    MemorySecureStore secure;
    SessionStore session(secure, preferences);
    ActivityTracker activity;
    bool signedIn = false;
    [&]() -> QCoro::Task<> {
        co_await session.signInSession({.token = u"t"_s, .email = u"bench@vantorel.local"_s, .isAdmin = true});
        signedIn = true;
    }();
    while (!signedIn)
        QCoreApplication::processEvents();
    // Two answers of 50 other coins each, so every load builds a new page.
    const std::array<QJsonObject, 2> answers{answerOf(50, 0), answerOf(50, 50)};
    int next = 0;
    MarketForecastState::Inputs inputs{.session = &session,
                                       .activity = &activity,
                                       .fetch = [&](ForecastFetch) -> QCoro::Task<QJsonObject> {
                                           co_return answers[size_t(next++ % 2)];
                                       },
                                       .visible = [] { return true; },
                                       .afterFrame = [](std::function<void()>) {}};
    ForecastViewState start;
    start.pageSize = 50;
    PanelHostInputs host;
    host.startState = start;
    QWidget window;
    window.resize(1400, 900);
    auto *panel = new MarketForecastPanel(inputs, host, &window);
    panel->resize(1400, 900);
    window.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        QCoro::Task<> load = panel->state().loadMarketForecast(true);
        panel->layout()->activate();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.counters["cards"] = double(panel->findChildren<QWidget *>(QRegularExpression(u"^forecast-record:"_s)).size());
}
BENCHMARK(applyAnswerAndLayOut)->Unit(benchmark::kMillisecond);

void tableRelayout(benchmark::State &state)
{
    QStringList titles;
    for (int c = 0; c < 6; ++c)
        titles.append(u"%1h"_s.arg(c + 1));
    QList<ForecastTableRow> rows;
    for (int r = 0; r < 30; ++r) {
        ForecastTableRow tableRow{.label = u"Held-out interval coverage %1"_s.arg(r), .cells = {}, .emphasised = false};
        for (int c = 0; c < 6; ++c)
            tableRow.cells.append({.text = u"%1.%2%"_s.arg(r + c).arg(c)});
        rows.append(tableRow);
    }
    ForecastTable table(u"bench"_s, u"Metric"_s, titles, rows);
    table.resize(1000, table.heightForWidth(1000));
    table.show();
    QCoreApplication::processEvents();
    int width = 800;
    for (auto _ : state) {
        // A width not laid out before, every time.
        width = width >= 1600 ? 800 : width + 1;
        table.relayout(width);
    }
}
BENCHMARK(tableRelayout)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    applyTheme(ThemeMode::Dark);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
