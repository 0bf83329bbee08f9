// Market Forecast, offscreen at pixel ratio 1:
// - the on-device filter over 300 rows (100 coins x 3 horizons) with every filter set, per tab
//   (target under 1 ms);
// - applying a 50-coin answer to the panel and laying out its page of cards (under 50 ms);
// - laying a 30 x 6 forecast table out again at a new width (under 0.5 ms);
// - a page of 50 staff cards with Details & evidence open, built (under 150 ms), laid out again
//   at a new width (under 16 ms), and its memory above the empty panel (under 60 MiB);
// - the same page with Details closed, built (under 40 ms);
// - a Validation page of 50 cards with five walk-forward folds each, built (under 200 ms);
// - one coin's historical research block built as it first opens (under 15 ms);
// - a Trade risk page of 50 cards with 20 open trades each, built (under 150 ms).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLayout>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>

#include "foundation/session/activity_tracker.h"
#include "foundation/session/session_store.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/settings/secure_store.h"
#include "foundation/settings/theme_apply.h"
#include "panels/forecast/forecast_row_filter.h"
#include "panels/forecast/forecast_rows.h"
#include "panels/forecast/forecast_table.h"
#include "panels/forecast/market_forecast_panel.h"
#include "l10n/app_localizations.h"
#include "panels/forecast/cards/forecast_expansion_state.h"
#include "panels/forecast/cards/forecast_expansion_tile.h"
#include "panels/forecast/cards/forecast_section_frame.h"
#include "panels/forecast/forecast_card_view.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// The probabilities vary with the coin: UP rises from 0.2 to 0.495 over 60 coins, DOWN falls from
// 0.5 to 0.304 over 50, and SIDEWAYS takes the rest. It stays positive, with its least value,
// 0.041, at coin 59. Coin 43 gets 0.415, 0.328 and 0.257.
QJsonObject row(int coin, int horizon)
{
    const double up = 0.2 + 0.005 * (coin % 60);
    const double down = 0.5 - 0.004 * (coin % 50);
    // Multiples of 7 are stale and multiples of 3 promising, so coin 21 is both. The baseline
    // Brier score passes the fixed 0.6 after coin 20. Of the two trade risks the first has rates
    // and the second has none, so rows carry both forms.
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

// What a staff card reads besides the forecast: a grade, paper books and closed context.
QJsonObject withCardMembers(QJsonObject row, int coin)
{
    // Times are in milliseconds. Coins lie one minute apart, the target follows by the horizon
    // (240 minutes are 14400000 ms), and the model was trained one day before the source.
    const qint64 source = 1700000000000 + coin * 60000;
    const int horizon = row.value(u"horizon_minutes"_s).toInt();
    row.insert(u"source_at_ms"_s, source);
    row.insert(u"target_at_ms"_s, source + horizon * 60000);
    row.insert(u"computed_at_ms"_s, source + 1000);
    row.insert(u"model_trained_at_ms"_s, source - 86400000);
    row.insert(u"reference_price"_s, 100.0 + coin);
    // The range lies around the reference price: coin 10 has 110, with 107 below and 113 above.
    row.insert(u"price_range"_s, QJsonObject{{u"low"_s, 97.0 + coin}, {u"median"_s, 100.5 + coin}, {u"high"_s, 103.0 + coin}});
    row.insert(u"meaningful_move_threshold_pct"_s, 0.3);
    row.insert(u"data_quality"_s, QJsonObject{{u"closed_candles"_s, 96}, {u"source_age_seconds"_s, 12.5}});
    row.insert(u"drift"_s, QJsonObject{{u"warning"_s, coin % 5 == 0}, {u"max_abs_z"_s, 1.7}});
    row.insert(u"reliability"_s, QJsonObject{{u"status"_s, u"INSUFFICIENT_EVIDENCE"_s},
                                             {u"reasons"_s, QJsonArray{u"DAY_BLOCKS"_s, u"FORWARD_SAMPLES"_s}},
                                             {u"probability_band"_s, QJsonObject{{u"observed"_s, 0.42}, {u"n"_s, 51}}}});
    row.insert(u"reliability_metrics"_s,
               QJsonObject{{u"n"_s, 80}, {u"accuracy"_s, 0.51}, {u"baseline_accuracy"_s, 0.47},
                           {u"balanced_accuracy"_s, 0.44},
                           {u"by_class"_s, QJsonObject{{u"UP"_s, QJsonObject{{u"precision"_s, 0.5}}}}},
                           {u"uncertainty"_s, QJsonObject{{u"day_blocks"_s, 12},
                                                          {u"intervals"_s, QJsonObject{{u"brier_advantage"_s, QJsonArray{-0.01, 0.02}}}}}},
                           {u"interval_coverage"_s, 0.81},
                           {u"recent_windows"_s, QJsonObject{{u"7"_s, QJsonObject{{u"accuracy"_s, 0.5}, {u"n"_s, 20}}}}}});
    QJsonObject groups;
    for (const QString &group : {u"all"_s, u"matched_baseline"_s, u"aligned"_s, u"opposed"_s, u"neutral"_s, u"qualified_aligned"_s})
        groups.insert(group, QJsonObject{{u"trades"_s, 6}, {u"closed"_s, 5}, {u"mean_r"_s, 0.2}, {u"win_rate"_s, 0.6}});
    // insert replaces an existing key, so this takes the place of the one-book baseline written by
    // row(). Both books get the same six groups.
    row.insert(u"shadow_baseline"_s,
               QJsonObject{{u"live_book"_s, QJsonObject{{u"available"_s, true}, {u"book_key"_s, u"aggressive:cross"_s}}},
                           {u"books"_s, QJsonObject{{u"aggressive:cross"_s, QJsonObject{{u"groups"_s, groups}}},
                                                    {u"time_to_market:cross"_s, QJsonObject{{u"groups"_s, groups}}}}},
                           {u"computed_at_ms"_s, source}});
    QJsonObject day{{u"status"_s, u"READY"_s}, {u"close"_s, 101.0}, {u"candle_change_pct"_s, 1.2},
                    {u"direction"_s, u"UP"_s}, {u"source_at_ms"_s, source}, {u"requested_history_days"_s, 400},
                    {u"recent_closed_candles"_s, 21}, {u"collection_status"_s, u"COLLECTED"_s}};
    row.insert(u"higher_timeframe_context"_s, QJsonObject{{u"1w"_s, day}, {u"1d"_s, day}, {u"12h"_s, day}});
    return row;
}

// The figures of one evidence block or fold.
QJsonObject evidenceBlock(int seed)
{
    // The seed moves the Brier score and nothing else: it meets the baseline of 0.61 at seed 10.
    // The counts agree, with 118 calibrated and 2 missing out of 120.
    return QJsonObject{{u"brier"_s, 0.6 + 0.001 * seed}, {u"baseline_brier"_s, 0.61}, {u"brier_skill"_s, 0.02},
                       {u"return_mae_pct"_s, 0.5}, {u"no_change_mae_pct"_s, 0.52}, {u"mae_skill"_s, 0.04},
                       {u"interval_coverage"_s, 0.79}, {u"ood_fraction"_s, 0.03}, {u"mean_interval_width_pct"_s, 1.4},
                       {u"n"_s, 120}, {u"calibration_status"_s, u"MEASURED"_s}, {u"calibration_error"_s, 0.04},
                       {u"max_class_calibration_error"_s, 0.06},
                       {u"classwise_calibration_error"_s, QJsonObject{{u"UP"_s, 0.05}, {u"SIDEWAYS"_s, 0.03}, {u"DOWN"_s, 0.06}}},
                       {u"calibration_n"_s, 118}, {u"calibration_missing_n"_s, 2}};
}

// Five folds, forward and rolling evidence, and 20 open trades on four books.
QJsonObject withEvidence(QJsonObject row, int coin)
{
    QJsonObject validation = evidenceBlock(coin);
    // Fold 2 has a failure code and no figures while the other four are full blocks, so a card has
    // to deal with both kinds.
    QJsonArray folds;
    for (int fold = 0; fold < 5; ++fold)
        folds.append(fold == 2 ? QJsonObject{{u"failure_code"_s, u"FOLD_HISTORY_SHORTAGE"_s}} : evidenceBlock(fold));
    validation.insert(u"walk_forward"_s, folds);
    // Takes the place of the short validation from row(), as trade_risks does further down. The
    // forward and policy blocks use coin + 1 and coin + 2, so the three Brier scores on one card
    // differ by 0.001 each.
    row.insert(u"validation"_s, validation);
    QJsonObject forward = evidenceBlock(coin + 1);
    forward.insert(u"evidence_failures"_s, QJsonArray{QJsonObject{{u"code"_s, u"FORWARD_SAMPLES"_s}, {u"actual"_s, 12}, {u"minimum"_s, 30}}});
    forward.insert(u"computed_at_ms"_s, 1700000000000.0);
    row.insert(u"forward_validation"_s, forward);
    QJsonObject policy = evidenceBlock(coin + 2);
    QJsonObject risks;
    QJsonArray trades;
    for (int trade = 0; trade < 20; ++trade) {
        // The trades go round four books, five to a book. Later turns write the same four risk
        // keys again, so risks ends with 4 entries and trades with 20. Odd trades are LONG, which
        // makes book1 and book3 long throughout and book0 and book2 short.
        const QString book = u"book%1:cross"_s.arg(trade % 4);
        risks.insert(book, QJsonObject{{u"brier"_s, 0.2}, {u"neither_baseline_brier"_s, 0.25},
                                       {u"counts"_s, QJsonObject{{u"stop_first"_s, 3}, {u"target_first"_s, 4}}}, {u"n"_s, 9}});
        // Prices and distances agree: from 100, a stop at 98 is 2 % away and a target at 103 is 3
        // % away. The three rates add up to 1.
        trades.append(QJsonObject{{u"book_key"_s, book}, {u"trade_id"_s, 100 + trade}, {u"timeframe"_s, u"15m"_s},
                                  {u"direction"_s, trade % 2 ? u"LONG"_s : u"SHORT"_s}, {u"status"_s, u"SHADOW"_s},
                                  {u"reference_price"_s, 100.0}, {u"active_stop"_s, 98.0}, {u"target"_s, 103.0},
                                  {u"stop_distance_pct"_s, 2.0}, {u"target_distance_pct"_s, 3.0},
                                  {u"rates"_s, QJsonObject{{u"stop_first"_s, 0.3}, {u"target_first"_s, 0.4}, {u"unresolved"_s, 0.3}}},
                                  {u"n"_s, 40}});
    }
    policy.insert(u"risk_by_book"_s, risks);
    row.insert(u"forward_policy_validation"_s, policy);
    row.insert(u"trade_risks"_s, trades);
    return row;
}

// Writes the coins from first to first + coins - 1, with the three horizons of a coin next to each
// other, so 50 coins give 150 rows. Calls whose ranges don't overlap share no symbol, which is how
// CardPage gets two different pages.
QJsonObject answerOf(int coins, int first, bool evidence = false)
{
    QJsonArray rows;
    for (int coin = first; coin < first + coins; ++coin) {
        for (int horizon : {30, 60, 240}) {
            // row() has to come first, because the other two replace members it writes.
            QJsonObject made = withCardMembers(row(coin, horizon), coin);
            rows.append(evidence ? withEvidence(made, coin) : made);
        }
    }
    return QJsonObject{{u"status"_s, u"SHADOW"_s}, {u"data"_s, rows}, {u"horizons"_s, QJsonArray{30, 60, 240}}};
}

// Every filter of the tab set; with the coin chosen too, or every coin left in.
ForecastViewState everyFilter(int tab, bool withSymbol)
{
    // The values are ones that row() writes. The book, direction and timeframe are those of its
    // first trade risk, the one with rates, and coin 43 is NO_EDGE because 43 is not a multiple of
    // 3.
    ForecastViewState view;
    view.tab = tab;
    view.symbol = withSymbol ? u"C043USDT"_s : QString();
    view.horizon = u"60"_s;
    // Three equal entries here and in readiness, so the setting is the same whichever of them is
    // read.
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
    // Worked out once before the loop, so it is not part of the time.
    const QList<int> offered = offeredForecastHorizons(answer);
    int matched = 0;
    for (auto _ : state) {
        // Counted afresh on each pass, so the counter reports the matches of a single pass however
        // many the library runs.
        matched = 0;
        // Taking the rows out of the answer happens inside the loop, so the figure covers that as
        // well as the matching.
        for (const QJsonObject &r : forecastRowsOf(answer, offered))
            matched += forecastRowMatches(view, true, r) ? 1 : 0;
        benchmark::DoNotOptimize(matched);
    }
    state.counters["matched"] = matched;
}
// Three tabs, each with and without the coin chosen, make six runs.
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
    // The flag is set after the sign-in has finished. The panel is built below this loop, so it
    // starts with a signed-in staff session.
    while (!signedIn)
        QCoreApplication::processEvents();
    // Two answers of 50 other coins each, so every load builds a new page.
    const std::array<QJsonObject, 2> answers;
    int next = 0;
    // The fetch returns without suspending, so no network or timer enters the time. afterFrame
    // drops the callback it is given, so work put off through it doesn't run here.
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
    // Declared after the session, the activity tracker and the fetch's counter, so it is destroyed
    // before them and takes the panel, its child, along while they still exist.
    QWidget window;
    window.resize(1400, 900);
    auto *panel = new MarketForecastPanel(inputs, host, &window);
    panel->resize(1400, 900);
    window.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        QCoro::Task<> load = panel->state().loadMarketForecast(true);
        // The loop doesn't return to the event loop, so the layout is forced here and the pending
        // requests are delivered by the next line.
        panel->layout()->activate();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // Widgets given to deleteLater by this pass are freed within it, so their deletion is
        // timed and they don't add up over the passes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Counts children by object name, so it depends on the forecast-record: prefix of the cards.
    state.counters["cards"] = double(panel->findChildren<QWidget *>(QRegularExpression(u"^forecast-record:"_s)).size());
}
BENCHMARK(applyAnswerAndLayOut)->Unit(benchmark::kMillisecond);

// The resident size is the second field of statm, in pages taken as 4096 bytes: 2560 pages give 10
// MiB. It returns 0 if the file can't be opened or has fewer than two fields.
double residentMiB()
{
    QFile statm(u"/proc/self/statm"_s);
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * 4096.0 / (1024.0 * 1024.0) : 0;
}

// A staff panel at 1400 px over two answers of 50 other coins each, so every load builds a new page.
struct CardPage
{
    // Tab 0 gets the plain staff rows; any other tab gets rows with folds, forward evidence and 20
    // trades, made by withEvidence. The constructor returns with the session signed in and the
    // panel shown, so a benchmark can start with load().
    explicit CardPage(int tab = 0)
        : answers{answerOf(50, 0, tab != 0), answerOf(50, 50, tab != 0)}
    {
        [&]() -> QCoro::Task<> {
            co_await session.signInSession({.token = u"t"_s, .email = u"bench@vantorel.local"_s, .isAdmin = true});
            signedIn = true;
        }();
        while (!signedIn)
            QCoreApplication::processEvents();
        MarketForecastState::Inputs inputs{.session = &session,
                                           .activity = &activity,
                                           .fetch = [this](ForecastFetch) -> QCoro::Task<QJsonObject> {
                                               // Alternates between coins 0 to 49 and coins 50 to
                                               // 99, so two loads in a row have no coin in common
                                               // and cards can't be carried over by symbol.
                                               co_return answers[size_t(next++ % 2)];
                                           },
                                           .visible = [] { return true; },
                                           .afterFrame = [](std::function<void()>) {}};
        ForecastViewState start;
        start.pageSize = 50;
        start.tab = tab;
        PanelHostInputs host;
        host.startState = start;
        window.resize(1400, 900);
        panel = new MarketForecastPanel(inputs, host, &window);
        panel->resize(1400, 900);
        window.show();
        QCoreApplication::processEvents();
    }
    // Covers the 100 coins of both answers, so the setting holds whichever page comes next. Call
    // it before load(), as both callers do, so that the entries are in the store when the cards
    // are built. The key has to spell the symbol just as row() does.
    void openEveryDetails()
    {
        for (int coin = 0; coin < 100; ++coin)
            panel->state().pageStore().insert(u"forecast-details:C%1USDT:expanded"_s.arg(coin, 3, 10, QChar(u'0')), true);
    }
    // The load, the cards shown and laid out, the old page gone.
    void load()
    {
        QCoro::Task<> task = panel->state().loadMarketForecast(true);
        // Delivers what the load has posted before the layout is forced; the second call delivers
        // what that layout posted in turn.
        QCoreApplication::sendPostedEvents();
        panel->layout()->activate();
        QCoreApplication::sendPostedEvents();
        // A plain sendPostedEvents() can leave deferred deletions in the queue, so they are asked
        // for by type. Without this the old pages would stay alive and count in the memory figure.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Members are built from top to bottom and destroyed from bottom to top. The stores come
    // before the session that takes them, and window comes after all that the panel's inputs refer
    // to.
    QTemporaryDir dir;
    PreferencesStore preferences{dir.filePath(u"preferences.json"_s)};
    MemorySecureStore secure;
    SessionStore session{secure, preferences};
    ActivityTracker activity;
    bool signedIn = false;
    const std::array<QJsonObject, 2> answers;
    int next = 0;
    QWidget window;
    // Owned by window as its child, so it is not deleted here.
    MarketForecastPanel *panel = nullptr;
};

void staffCardPage(benchmark::State &state)
{
    CardPage page;
    const bool open = state.range(0) != 0;
    // Taken after CardPage has built both answers, so their JSON is left out of the figure, which
    // covers the cards and whatever else the loads keep.
    const double empty = residentMiB();
    if (open)
        page.openEveryDetails();
    for (auto _ : state)
        page.load();
    state.counters["cards"] = double(page.panel->builtCardCount());
    // Read once after the last pass, when the page of the last load is still up and the earlier
    // ones have been deleted by load().
    state.counters["MiB_above_empty"] = residentMiB() - empty;
}
BENCHMARK(staffCardPage)->Arg(1)->Arg(0)->ArgName("details_open")->Unit(benchmark::kMillisecond);

void staffCardPageRelayout(benchmark::State &state)
{
    CardPage page;
    page.openEveryDetails();
    page.load();
    // The first timed width is 1201. It grows by one up to 1600 and then starts again at 1200, so
    // no pass gets the width of the pass before, for which the layout could be left as it is.
    int width = 1200;
    for (auto _ : state) {
        // A width not laid out before, every time.
        width = width >= 1600 ? 1200 : width + 1;
        // The window has no layout of its own, so resizing it doesn't resize the panel, and both
        // are set.
        page.window.resize(width, 900);
        page.panel->resize(width, 900);
        // Requests raised by the resize are delivered first, then the panel's layout is forced,
        // and the last call delivers what that raised in nested widgets. Leaving one out would
        // move part of the work into the next pass.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        page.panel->layout()->activate();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
}
BENCHMARK(staffCardPageRelayout)->Unit(benchmark::kMillisecond);

// Validation (2) and Trade risk (1) pages of 50 staff cards.
void evidenceCardPage(benchmark::State &state)
{
    // Both registered tabs are non-zero, so CardPage fills the rows with evidence.
    CardPage page(int(state.range(0)));
    for (auto _ : state)
        page.load();
    state.counters["cards"] = double(page.panel->builtCardCount());
    state.counters["frames"] = double(page.panel->findChildren<ForecastSectionFrame *>().size());
}
BENCHMARK(evidenceCardPage)->Arg(2)->Arg(1)->ArgName("tab")->Unit(benchmark::kMillisecond);

// One coin's research: every member filled, over three horizons.
QJsonObject researchOf()
{
    QJsonObject coverage;
    // The figures agree: 292 valid bars and 73 missing at the start make the 365 expected, and 292
    // / 365 is the coverage of 0.8.
    for (const QString &timeframe : {u"5m"_s, u"1w"_s, u"1d"_s, u"12h"_s})
        coverage.insert(timeframe, QJsonObject{{u"status"_s, u"PARTIAL_HISTORY"_s}, {u"requested_days"_s, 365},
                                               {u"coverage_fraction"_s, 0.8}, {u"valid_bars"_s, 292}, {u"expected_bars"_s, 365},
                                               {u"leading_missing_bars"_s, 73}, {u"internal_missing_bars"_s, 0},
                                               {u"trailing_missing_bars"_s, 0}, {u"first_open_ms"_s, 1690000000000.0},
                                               {u"last_close_ms"_s, 1700000000000.0}});
    QJsonObject capacity;
    QJsonObject horizons;
    // One variant stands in for three names at three horizons, nine times in all. It carries a
    // quality failure (35 samples where 40 are needed) and a failed fold, so those lists aren't
    // empty.
    const QJsonObject variant{{u"n"_s, 80}, {u"brier"_s, 0.6}, {u"baseline_brier"_s, 0.61}, {u"return_mae_pct"_s, 0.5},
                              {u"no_change_mae_pct"_s, 0.52}, {u"interval_coverage"_s, 0.8}, {u"calibration_error"_s, 0.04},
                              {u"ood_excluded_n"_s, 2},
                              {u"quality_failures"_s, QJsonArray{QJsonObject{{u"code"_s, u"HELDOUT_SAMPLES"_s}, {u"actual"_s, 35},
                                                                             {u"minimum"_s, 40}, {u"status"_s, u"FAIL"_s}}}},
                              {u"fold_failures"_s, QJsonArray{QJsonObject{{u"fold"_s, 2}, {u"failure_code"_s, u"FOLD_INVALID_DATA"_s}}}}};
    for (const QString &horizon : {u"30"_s, u"60"_s, u"240"_s}) {
        capacity.insert(horizon, QJsonObject{{u"sample_capacity_sufficient"_s, true}, {u"held_out_targets_upper_bound"_s, 120},
                                             {u"held_out_required"_s, 40}, {u"fold_targets_upper_bound"_s, QJsonArray{50, 50, 50}},
                                             {u"fold_required"_s, 20}});
        // The interval from -0.01 to 0.012 contains zero, in keeping with a status of no
        // demonstrated improvement.
        horizons.insert(horizon, QJsonObject{{u"comparison"_s, QJsonObject{{u"status"_s, u"NO_DEMONSTRATED_IMPROVEMENT"_s},
                                                                           {u"n"_s, 80}, {u"brier_delta"_s, 0.001},
                                                                           {u"brier_delta_ci95"_s, QJsonArray{-0.01, 0.012}}}},
                                             {u"folds"_s, QJsonArray{1, 2, 3}}, {u"missing_htf_targets"_s, 4},
                                             {u"variants"_s, QJsonObject{{u"candles"_s, variant}, {u"matched_candles"_s, variant},
                                                                         {u"candles_htf"_s, variant}}}});
    }
    // The three outcomes, 3, 5 and 4, add up to n = 12.
    const QJsonObject book{{u"book_key"_s, u"aggressive:cross"_s}, {u"n"_s, 12}, {u"stop_first_n"_s, 3},
                           {u"target_first_n"_s, 5}, {u"unresolved_n"_s, 4}, {u"gross_r"_s, 1.2}, {u"net_r"_s, 0.9},
                           {u"exclusions"_s, QJsonObject{{u"MISSING_PRICE_PATH"_s, 1}}}};
    return QJsonObject{{u"status"_s, u"COMPLETE"_s}, {u"coverage_at_ms"_s, 1700000000000.0}, {u"coverage_stale"_s, true},
                       {u"coverage"_s, coverage}, {u"training_readiness"_s, QJsonObject{{u"horizons"_s, capacity}}},
                       {u"report"_s, QJsonObject{{u"as_of_ms"_s, 1700000000000.0}, {u"horizons"_s, horizons},
                                                 {u"trade_cost_replay"_s, QJsonObject{{u"costs"_s, QJsonObject{{u"fee_bps_per_side"_s, 4}}},
                                                                                      {u"books"_s, QJsonArray{book, book}}}}}}};
}

void researchOnExpansion(benchmark::State &state)
{
    QJsonArray rows;
    for (int horizon : {30, 60, 240})
        rows.append(withEvidence(withCardMembers(row(1, horizon), 1), 1));
    // The research is keyed by symbol, so C001USDT here has to match both the rows, made for coin
    // 1, and the symbol given to the card below.
    QJsonObject answer{{u"status"_s, u"SHADOW"_s}, {u"data"_s, rows}, {u"horizons"_s, QJsonArray{30, 60, 240}},
                       {u"historical_research"_s, QJsonObject{{u"C001USDT"_s, researchOf()}}}};
    // The card takes its rows by horizon, so the three rows of the coin are stored under 30, 60
    // and 240.
    ForecastRowsByHorizon shown;
    for (const QJsonValue &value : rows)
        shown.insert(value.toObject().value(u"horizon_minutes"_s).toInt(), value.toObject());
    const ForecastCardContext context{.theme = appliedTheme(), .l10n = AppLocalizations::english(), .zone = QTimeZone::utc(),
                                      .zoneName = u"UTC"_s, .view = 2, .staff = true, .bookFilter = {}, .filters = {},
                                      .validationWindowDays = {},
                                      .historicalResearch = answer.value(u"historical_research"_s).toObject()};
    QWidget window;
    window.resize(1400, 900);
    auto *column = new QVBoxLayout(&window);
    window.show();
    ForecastPageStore store;
    for (auto _ : state) {
        // Building the closed card and finding its tile are kept out of the time; what is measured
        // starts with the opening.
        state.PauseTiming();
        // The store outlives the card, so state left by the previous pass is cleared and the new
        // card starts as on a first visit.
        store.clear();
        auto *card = new ForecastCardView({.symbol = u"C001USDT"_s, .horizons = {30, 60, 240}, .shown = shown, .all = shown},
                                          context, &store, &window);
        column->addWidget(card);
        // The research block is found by the end of its header's object name, so the benchmark
        // depends on that suffix. If several match, the last one is kept.
        ForecastExpansionTile *tile = nullptr;
        for (ForecastExpansionTile *each : card->findChildren<ForecastExpansionTile *>())
            tile = each->header()->objectName().endsWith(u":research-expand"_s) ? each : tile;
        state.ResumeTiming();
        tile->setOpen(true, false);
        // Forces the layout at once, so the time covers placing the new block as well as building
        // it.
        column->activate();
        state.PauseTiming();
        // A new card is needed on each pass, because a tile opened once would no longer show the
        // cost of its first opening. Deleting it also takes it out of the column.
        delete card;
        state.ResumeTiming();
    }
}
BENCHMARK(researchOnExpansion)->Unit(benchmark::kMillisecond);

void tableRelayout(benchmark::State &state)
{
    QStringList titles;
    for (int c = 0; c < 6; ++c)
        titles.append(u"%1h"_s.arg(c + 1));
    QList<ForecastTableRow> rows;
    for (int r = 0; r < 30; ++r) {
        ForecastTableRow tableRow{.label = u"Held-out interval coverage %1"_s.arg(r), .cells = {}, .emphasised = false};
        // The text joins r + c and c, so row 3, column 2 reads 5.2%. Cell widths vary a little, as
        // r + c has one or two digits.
        for (int c = 0; c < 6; ++c)
            tableRow.cells.append({.text = u"%1.%2%"_s.arg(r + c).arg(c)});
        rows.append(tableRow);
    }
    ForecastTable table(u"bench"_s, u"Metric"_s, titles, rows);
    // The first layout is done at 1000 px, and showing the table and its events come before the
    // loop too, so none of this is timed.
    table.resize(1000, table.heightForWidth(1000));
    table.show();
    QCoreApplication::processEvents();
    // Timed widths run from 801 to 1600 and then start again at 800, one pixel apart.
    int width = 800;
    for (auto _ : state) {
        // A width not laid out before, every time.
        width = width >= 1600 ? 800 : width + 1;
        // Called directly, with no resize and no events processed in the loop, so painting stays
        // out of the figure.
        table.relayout(width);
    }
}
BENCHMARK(tableRelayout)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char **argv)
{
    // Has to come before QApplication, which picks its platform plugin when it is constructed. It
    // overwrites a value set by the caller.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Sends the standard locations to test directories, so a run doesn't touch the user's own
    // settings and data.
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    // The benchmarks read appliedTheme(), so the theme is set before they run.
    applyTheme(ThemeMode::Dark);
    // Comes after QApplication, which removes the Qt options it knows from argc and argv; the
    // library then takes its own flags from what is left.
    benchmark::Initialize(&argc, argv);
    // Runs while app is alive, since the benchmarks create widgets and process events.
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
