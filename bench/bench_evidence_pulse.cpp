// Market Pulse and Source Agreement, offscreen, registered into bench_evidence: for 500 coins on
// ten timeframes the per-response index (target under 5 ms), a scroll frame of the heat map
// (under 8 ms), one tile's tooltip text (under 50 µs) and both summary rankings (under 3 ms); a
// scroll frame of 500 Source Agreement cards (under 4 ms); and each panel's memory above its
// empty self (under 30 MiB).
#include <benchmark/benchmark.h>

#include <fstream>
#include <numeric>

#include <QApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QWindow>

#include "await.h"
#include "dashboard/selection/shared_symbol_selection.h"
#include "foundation/session/session_store.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/settings/secure_store.h"
#include "foundation/settings/theme_apply.h"
#include "l10n/app_localizations.h"
#include "panels/evidence/pulse/market_pulse_panel.h"
#include "panels/evidence/pulse/pulse_heatmap.h"
#include "panels/evidence/pulse/pulse_rules.h"
#include "panels/evidence/sources/source_agreement_list.h"
#include "panels/evidence/sources/source_agreement_panel.h"
#include "panels/evidence/sources/source_agreement_rules.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// Both fake answers hold this many coins. The three totals in sourcesResponse are fixed numbers
// that add up to 500, so they don't follow a change made here.
constexpr int kCoins = 500;
constexpr int kWheelStep = 120;
// pulseResponse writes one cell per coin for each of these, 5000 in all. pulseTooltip asks for the
// 4h cell, so that entry has to stay.
const QStringList kTimeframes{u"5m"_s, u"15m"_s, u"30m"_s, u"1h"_s, u"2h"_s, u"4h"_s, u"6h"_s, u"8h"_s, u"12h"_s, u"1d"_s};

// A linear congruential step. Callers start from fixed seeds, so the data is the same on every
// run. The state wraps modulo 2^32, and an added or moved call shifts the values drawn after it.
quint32 nextSeed(quint32 &seed)
{
    seed = seed * 1664525u + 1013904223u;
    // The low bits of such a generator repeat with short periods, which the callers' modulo would
    // expose, so eight of them are dropped. Seed 64 steps to 1120433823 and returns 4376694;
    // modulo 6 that is 0, so the first cell is BULLISH_ALIGNED.
    return seed >> 8;
}

// 500 coins on ten timeframes as the backend writes them, every status and alignment spread
// over them, each cell with its three profile details.
QJsonObject pulseResponse()
{
    static const QStringList alignments{u"BULLISH_ALIGNED"_s, u"BEARISH_ALIGNED"_s, u"MIXED"_s, u"NEUTRAL"_s,
                                        u"BULLISH_DIVERGENCE"_s, u"BEARISH_DIVERGENCE"_s};
    // COMPLETE stands three times among the five, so about 60 % of the cells draw it.
    static const QStringList statuses{u"COMPLETE"_s, u"COMPLETE"_s, u"COMPLETE"_s, u"STALE"_s, u"SCANNER_ONLY"_s};
    static const QStringList profiles{u"Classic 12/26/9"_s, u"Fast 8/21/5"_s, u"Slow 19/39/9"_s};
    quint32 seed = 64;
    QJsonArray cells;
    for (int coin = 0; coin < kCoins; ++coin) {
        const QString symbol = u"C%1/USDT"_s.arg(coin, 3, 10, QChar(u'0'));
        for (const QString &timeframe : kTimeframes) {
            const QString alignment = alignments[nextSeed(seed) % alignments.size()];
            // The prefix test also takes in the divergences, which count 3 against 0 like the
            // aligned cells. MIXED counts 1 against 2 and NEUTRAL 0 against 0; macd_direction
            // compares the two, so MIXED is bearish there and the NEUTRAL tie goes to BULLISH.
            const int bullish = alignment.startsWith(u"BULLISH") ? 3 : alignment == u"MIXED" ? 1 : 0;
            const int bearish = alignment.startsWith(u"BEARISH") ? 3 : alignment == u"MIXED" ? 2 : 0;
            QJsonArray details;
            for (const QString &profile : profiles)
                details.append(QJsonObject{{u"macd_profile"_s, profile},
                                           {u"source_status"_s, u"COMPLETE"_s},
                                           {u"direction"_s, bullish ? u"BULLISH"_s : u"BEARISH"_s},
                                           {u"histogram"_s, double(nextSeed(seed) % 2000) / 1000.0 - 1},
                                           {u"histogram_delta"_s, double(nextSeed(seed) % 200) / 100000.0 - 0.001}});
            // A braced list is evaluated from left to right, so the draws happen in the order
            // written. The ages agree with the timestamps: 07:45 plus 17 minutes and 06:00 plus
            // 122 minutes both give 08:02, the minute of last_updated.
            cells.append(QJsonObject{{u"symbol"_s, symbol},
                                     {u"timeframe"_s, timeframe},
                                     {u"source_status"_s, statuses[nextSeed(seed) % statuses.size()]},
                                     {u"alignment"_s, alignment},
                                     {u"alignment_score"_s, double(nextSeed(seed) % 1000) / 10},
                                     {u"confidence_score"_s, double(nextSeed(seed) % 1000) / 10},
                                     {u"macd_direction"_s, bullish >= bearish ? u"BULLISH"_s : u"BEARISH"_s},
                                     {u"bullish_profiles"_s, bullish},
                                     {u"bearish_profiles"_s, bearish},
                                     {u"macd_histogram_delta"_s, double(nextSeed(seed) % 200) / 1000.0 - 0.1},
                                     {u"technical_status"_s, u"ALIGNED"_s},
                                     {u"technical_direction"_s, u"BULLISH"_s},
                                     {u"kdj_tag"_s, u"KDJ_BULLISH_ALIGNMENT"_s},
                                     {u"bbi_tag"_s, u"BBI_BULLISH_CROSS"_s},
                                     {u"scanner_signal_timestamp"_s, u"2026-01-01T07:45:00Z"_s},
                                     {u"scanner_age_minutes"_s, 17},
                                     {u"macd_signal_timestamp"_s, u"2026-01-01T06:00:00Z"_s},
                                     {u"macd_age_minutes"_s, 122},
                                     {u"profile_details"_s, details}});
        }
    }
    return {{u"timeframes"_s, QJsonArray::fromStringList(kTimeframes)},
            {u"macd_profiles"_s, QJsonArray::fromStringList(profiles)},
            {u"last_updated"_s, u"2026-01-01 08:02:30"_s},
            {u"combined_heatmap"_s, cells}};
}

// One row per coin, with a state drawn for each of four source keys. Consensus, agree and disagree
// are drawn separately, so a row's numbers need not match its states. Symbols have no slash here,
// unlike those of pulseResponse.
QJsonObject sourcesResponse()
{
    static const QStringList codes{u"LONG"_s, u"SHORT"_s, u"NEUTRAL"_s, u"NO_DATA"_s};
    static const QStringList consensus{u"LONG"_s, u"SHORT"_s, u"SPLIT"_s, u"NO_DATA"_s};
    quint32 seed = 65;
    QJsonArray data;
    for (int coin = 0; coin < kCoins; ++coin) {
        QJsonObject sources;
        for (const QString &key : {u"trend_states"_s, u"scanner_signals"_s, u"macd_states"_s, u"reversal_states"_s})
            sources.insert(key, codes[nextSeed(seed) % codes.size()]);
        data.append(QJsonObject{{u"symbol"_s, u"C%1USDT"_s.arg(coin, 3, 10, QChar(u'0'))},
                                {u"sources"_s, sources},
                                {u"consensus"_s, consensus[nextSeed(seed) % consensus.size()]},
                                {u"agree"_s, int(nextSeed(seed) % 5)},
                                {u"disagree"_s, int(nextSeed(seed) % 2)}});
    }
    return {{u"data"_s, data}, {u"conflicts"_s, 200}, {u"aligned"_s, 200}, {u"quiet"_s, 100}};
}

// Built on the first call and kept for the rest of the process. The benchmarks that use it call it
// before their timed loop, so that building it isn't measured.
const QJsonObject &pulseAnswer()
{
    static const QJsonObject answer = pulseResponse();
    return answer;
}

// Takes the second field of statm, the resident size in pages, and counts 4096 bytes to a page. If
// the file can't be read, the result is 0.
long residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * 4096;
}

// Call show() first: the loop has no time limit and ends when the platform reports the window as
// exposed. The handle is null until the native window exists, hence the first test.
void waitExposed(QWidget &widget)
{
    while (!widget.windowHandle() || !widget.windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The next frame as the window makes it: layouts, the repaint of what changed, deletions.
void paintFrame(QWidget &widget)
{
    // Layouts come first, so that the repaint sees the final geometry.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Sent directly, not posted, so the painting happens within this call and falls into the
    // caller's timing. The widget has to be a top-level window.
    QEvent update(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(&widget, &update);
    // The timed loops don't return to the event loop, so objects given to deleteLater would pile
    // up from frame to frame without this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Stores and a session for a panel over a fake backend that answers `answer`.
struct Stores
{
    // Member order matters: preferences takes its path from dir, and session takes secure and
    // preferences, so they are built in this order and destroyed in reverse.
    QTemporaryDir dir;
    PreferencesStore preferences{dir.filePath(u"preferences.json"_s)};
    MemorySecureStore secure;
    SessionStore session{secure, preferences};
    SharedSymbolSelection selection;
    // The fake fetches read this when they run, so a new value changes what the next load gets.
    // Stores has to outlive the panel whose fetch refers to it.
    QJsonObject answer;

    Stores()
    {
        test::runTask(session.signInSession({.token = u"t"_s, .email = u"bench@vantorel.local"_s, .timezone = u"UTC"_s}));
    }
};

// Paints after each page, so that the pages on the way are laid out and drawn too. setValue
// clamps: with a maximum of 1000 and a page of 900 the bar goes 0, 900, 1000. The maximum is read
// again on each turn, as a layout may change it.
template <typename Panel>
void scrollToEnd(Panel &panel, QAbstractScrollArea *area)
{
    QScrollBar *bar = area->verticalScrollBar();
    while (bar->value() < bar->maximum()) {
        bar->setValue(bar->value() + bar->pageStep());
        paintFrame(panel);
    }
}

// Resident memory of each panel with its 500 coins above the same panel empty, shown and
// scrolled to the end (the heat map of every coin).
void panelMemory(benchmark::State &state)
{
    for (auto _ : state) {
        Stores stores;
        if (state.range(0) == 0) {
            stores.answer = QJsonObject{{u"combined_heatmap"_s, QJsonArray()}};
            PanelHostInputs host;
            host.fullScreen = true;
            host.symbolSelection = &stores.selection;
            MarketPulsePanel panel(MarketPulseState::Inputs{.session = &stores.session,
                                                           .preferences = &stores.preferences,
                                                           .fetch = [&stores](QString, QString) -> QCoro::Task<QJsonObject> {
                                                               co_return stores.answer;
                                                           },
                                                           .pickCoin = [](const QString &) {}},
                                   host);
            panel.resize(1400, 900);
            panel.show();
            waitExposed(panel);
            // The view is opened and painted before the baseline, so its own cost is not charged
            // to the coins.
            panel.state().setView(u"heatmap"_s);
            paintFrame(panel);
            const long empty = residentBytes();
            // Assigned after the baseline, so the JSON answer counts towards the result together
            // with what the panel makes of it.
            stores.answer = pulseResponse();
            QCoro::Task<> load = panel.state().loadMarketPulse();
            while (panel.state().fields().loading)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            paintFrame(panel);
            scrollToEnd(panel, panel.heatmap());
            state.counters["MiB"] = double(residentBytes() - empty) / (1024.0 * 1024.0);
        } else {
            stores.answer = QJsonObject{{u"data"_s, QJsonArray()}};
            PanelHostInputs host;
            host.fullScreen = true;
            host.symbolSelection = &stores.selection;
            SourceAgreementPanel panel(
                SourceAgreementState::Inputs{.session = &stores.session,
                                             .preferences = &stores.preferences,
                                             .fetch = [&stores](QString, QString, QString, int) -> QCoro::Task<QJsonObject> {
                                                 co_return stores.answer;
                                             },
                                             .pickCoin = [](const QString &) {}},
                host);
            panel.resize(1400, 900);
            panel.show();
            waitExposed(panel);
            // Loading has to end on the empty answer before the baseline is taken and the answer
            // is swapped. A fetch still to run would read the 500 coins.
            while (panel.state().fields().loading)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            paintFrame(panel);
            const long empty = residentBytes();
            stores.answer = sourcesResponse();
            QCoro::Task<> load = panel.state().loadSourceAgreement();
            while (panel.state().fields().loading)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            paintFrame(panel);
            scrollToEnd(panel, panel.list());
            state.counters["MiB"] = double(residentBytes() - empty) / (1024.0 * 1024.0);
        }
        // Printed beside the measured figure; nothing here compares the two or fails a run. The
        // other target counters work the same way.
        state.counters["target_MiB"] = 30;
    }
}
// First, while the process has taken the least memory.
BENCHMARK(panelMemory)->ArgName("sources")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);


void pulseIndex(benchmark::State &state)
{
    const std::optional<QJsonObject> answer = pulseAnswer();
    for (auto _ : state) {
        // The index lives for one pass, so its destruction is timed along with its construction.
        PulseIndex index = buildPulseIndex(answer);
        benchmark::DoNotOptimize(index.cells.size());
    }
    state.counters["target_ms"] = 5;
}
BENCHMARK(pulseIndex)->Unit(benchmark::kMillisecond);

void pulseRankings(benchmark::State &state)
{
    const PulseIndex index = buildPulseIndex(pulseAnswer());
    for (auto _ : state) {
        // Both sides run in one pass, so the reported time is for the pair.
        benchmark::DoNotOptimize(rankPulseSide(index, u"BULLISH"_s, 10).size());
        benchmark::DoNotOptimize(rankPulseSide(index, u"BEARISH"_s, 10).size());
    }
    state.counters["target_ms"] = 3;
}
BENCHMARK(pulseRankings)->Unit(benchmark::kMillisecond);

void pulseTooltip(benchmark::State &state)
{
    const PulseIndex index = buildPulseIndex(pulseAnswer());
    const AppLocalizations &language = AppLocalizations::english();
    int coin = 0;
    for (auto _ : state) {
        const QString &base = index.coins[coin++ % index.coins.size()];
        benchmark::DoNotOptimize(pulseTileTooltip(language, base, u"4h"_s, index.cell(base, u"4h"_s), index.profiles));
    }
    state.counters["target_us"] = 50;
}
BENCHMARK(pulseTooltip)->Unit(benchmark::kMicrosecond);

// The heat map of every coin alone in a window of the given width, 900 high.
void pulseScrollFrame(benchmark::State &state)
{
    auto index = std::make_shared<const PulseIndex>(buildPulseIndex(pulseAnswer()));
    PulseHeatmap heatmap;
    heatmap.resize(int(state.range(0)), 900);
    heatmap.setBackdrop(appliedTheme().surfaceContainerLow);
    heatmap.show();
    heatmap.setModel(index, index->coins, u"ALL"_s, u"ALL"_s, {});
    waitExposed(heatmap);
    paintFrame(heatmap);
    QScrollBar *bar = heatmap.verticalScrollBar();
    for (auto _ : state) {
        // Goes back to the top when a step would pass the end: with a maximum of 1000, 960 is
        // followed by 0. Otherwise the bar would stay at its maximum and leave nothing to scroll.
        const int next = bar->value() + kWheelStep;
        bar->setValue(next > bar->maximum() ? 0 : next);
        paintFrame(heatmap);
    }
    state.counters["sections"] = double(heatmap.sections().size());
    state.counters["target_ms"] = 8;
}
BENCHMARK(pulseScrollFrame)->Arg(600)->Arg(1400)->Unit(benchmark::kMillisecond);

void sourcesScrollFrame(benchmark::State &state)
{
    const QList<QJsonObject> rows = sourceAgreementRows(sourcesResponse());
    QList<int> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    SourceAgreementList list;
    list.resize(int(state.range(0)), 900);
    list.setBackdrop(appliedTheme().surfaceContainerLow);
    list.show();
    // The flag is true below 600, so both registered widths, 600 and 1400, pass false.
    list.setRows(rows, order, evidenceSourceKeys(std::nullopt), state.range(0) < 600, {});
    waitExposed(list);
    paintFrame(list);
    QScrollBar *bar = list.verticalScrollBar();
    for (auto _ : state) {
        const int next = bar->value() + kWheelStep;
        bar->setValue(next > bar->maximum() ? 0 : next);
        paintFrame(list);
    }
    state.counters["cards"] = double(list.cards().size());
    state.counters["target_ms"] = 4;
}
BENCHMARK(sourcesScrollFrame)->Arg(600)->Arg(1400)->Unit(benchmark::kMillisecond);

} // namespace
