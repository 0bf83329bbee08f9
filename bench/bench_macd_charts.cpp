// The charts of MACD Signal Insights offscreen at 1400 px, Release build: a full redraw of the
// MACD chart with 4,000 samples x 8 profiles, the price and 200 event lines (target under 8 ms);
// a selection move that repaints only the overlay (under 2 ms); the Signal Timeline of 4,000
// points and the Market Breadth of 2,016 bars (each under 4 ms); the readout height measured
// over 4,000 samples (under 120 ms, once per cache key); and the loaded panel's resident memory
// above the bare program (under 60 MiB).
#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <memory>

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include "await.h"
#include "chart/base/chart_pane.h"
#include "chart/base/chart_pane_widget.h"
#include "chart/base/view_transform_controller.h"
#include "dashboard/selection/shared_symbol_selection.h"
#include "foundation/session/activity_tracker.h"
#include "foundation/session/session_store.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/settings/secure_store.h"
#include "panels/macd/insights/charts/insight_chart_frame.h"
#include "panels/macd/insights/charts/macd_price_chart.h"
#include "panels/macd/insights/charts/market_breadth_chart.h"
#include "panels/macd/insights/charts/signal_timeline_chart.h"
#include "panels/macd/insights/screen/macd_signal_insights_panel.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
constexpr qint64 kStartMs = 1767225600000;
// Five minutes per sample, so the 2,016 breadth rows cover exactly seven days. The 64-bit type
// also keeps the product with the row index out of int range limits.
constexpr qint64 kStepMs = 5 * 60000;

// The second number in statm is the count of resident pages, turned into bytes at 4096 per page.
// If the file cannot be read, the result is 0.
long residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * 4096;
}

// Every view's fields in each row; 8 profiles of slow waves, 200 events, a trade.
QJsonObject answerOf(int rows)
{
    QStringList keys;
    for (int p = 0; p < 8; ++p)
        keys.append(u"profile_%1"_s.arg(p));
    QJsonArray data;
    QJsonArray prices;
    QJsonArray events;
    for (int i = 0; i < rows; ++i) {
        QJsonObject profiles;
        for (int p = 0; p < 8; ++p) {
            // The length of one wave in samples, from 40 for the first profile to 131 for the
            // eighth. The differing lengths make the profiles change sign at different rows.
            const double period = 40.0 + 13.0 * p;
            const double h = std::sin(i / period * 6.283) + 0.1 * std::sin(i * 0.7);
            // The same formula one step back, so each row's previous histogram equals the
            // histogram of the row before it. Row 0 gets the value for index -1 and needs no
            // special case.
            const double previous = std::sin((i - 1) / period * 6.283) + 0.1 * std::sin((i - 1) * 0.7);
            // Only the first four profiles get a role; the other four carry an empty one. The
            // direction follows the sign of the histogram, with zero counted as bullish.
            profiles.insert(keys[p], QJsonObject{{u"histogram"_s, h},
                                                 {u"prev_histogram"_s, previous},
                                                 {u"dif"_s, h * 2},
                                                 {u"dea"_s, h},
                                                 {u"direction"_s, h >= 0 ? u"BULLISH"_s : u"BEARISH"_s},
                                                 {u"role"_s, p < 4 ? QStringList{u"early"_s, u"setup"_s, u"confirm"_s, u"trend"_s}[p] : QString()}});
        }
        const QString stamp = QDateTime::fromMSecsSinceEpoch(kStartMs + i * kStepMs, Qt::UTC).toString(Qt::ISODate);
        // One full wave takes about 314 rows. It moves the confidence score between 10 and 90 and
        // takes the trend through all three values, neutral between -0.2 and 0.2.
        const double wave = std::sin(i / 50.0);
        data.append(QJsonObject{{u"timestamp"_s, stamp},
                                {u"macd_profiles"_s, profiles},
                                {u"confidence_score"_s, 50 + 40 * wave},
                                {u"trend"_s, wave > 0.2 ? u"BULLISH"_s : wave < -0.2 ? u"BEARISH"_s : u"NEUTRAL"_s},
                                {u"price"_s, 100 + i * 0.01},
                                {u"bullish"_s, 20 + i % 9},
                                {u"neutral"_s, 10 + i % 4},
                                {u"bearish"_s, 15 + i % 7}});
        prices.append(QJsonObject{{u"timestamp"_s, stamp}, {u"close"_s, 100 + i * 0.01 + wave}});
        // Spreads the events evenly: 4,000 rows give one every 20 rows, exactly 200. With 2,016
        // rows the spacing is 10, which would give 202, so the size check stops at 200.
        if (i % (rows / 200) == 0 && events.size() < 200)
            events.append(QJsonObject{{u"timestamp"_s, stamp}, {u"event"_s, u"CONFIRM_LONG"_s}});
    }
    QJsonArray profileList;
    for (const QString &key : keys)
        profileList.append(key);
    return QJsonObject{{u"data"_s, data},
                       {u"price_data"_s, prices},
                       {u"signal_events"_s, events},
                       {u"profiles"_s, profileList},
                       {u"available_symbols"_s, QJsonArray{u"BTCUSDT"_s}},
                       {u"available_timeframes"_s, QJsonArray{u"5m"_s, u"15m"_s}},
                       {u"has_more_history"_s, false},
                       {u"last_updated"_s, u"2026-01-01 00:00:00"_s}};
}

// Holds one loaded panel with everything it depends on. The order of the fields matters: the
// preferences take their path from dir, and the session takes the two stores, so each must be
// built before its user.
struct Scene
{
    QTemporaryDir dir;
    PreferencesStore preferences{dir.filePath(u"preferences.json"_s)};
    MemorySecureStore secure;
    SessionStore session{secure, preferences};
    ActivityTracker activity;
    SharedSymbolSelection selection;
    // Built with the scene, before the panel, since the panel's first load already asks for it.
    QJsonObject macd = answerOf(4000);
    // Made when the breadth view first asks, so that the memory case holds only what it shows.
    std::optional<QJsonObject> breadth;
    std::unique_ptr<MacdSignalInsightsPanel> panel;
    QImage image;

    Scene()
    {
        // Completed before the panel exists, so the panel starts with a signed-in session.
        test::runTask(session.signInSession({.token = u"tok"_s, .email = u"bench@vantorel.local"_s}));
        PanelHostInputs host;
        host.fullScreen = true;
        host.symbolSelection = &selection;
        panel = std::make_unique<MacdSignalInsightsPanel>(
            MacdSignalInsightsController::Inputs{
                .session = &session,
                .preferences = &preferences,
                .activity = &activity,
                .fetch = [this](SignalHistoryQuery query) -> QCoro::Task<QJsonObject> {
                    // The signal timeline gets this answer too; only the breadth mode has one of
                    // its own. Both come from memory, so no network time enters the figures.
                    if (query.mode != SignalHistoryMode::Breadth)
                        co_return macd;
                    if (!breadth)
                        breadth = answerOf(2016);
                    co_return *breadth;
                }},
            host);
        panel->resize(1400, 900);
        panel->show();
        settle();
        // Switched on after the first load so that the event lines are part of the redraws
        // measured later.
        panel->controller().update([](MacdSignalInsightsState &s) { s.showSignalEvents = true; });
        settle();
    }
    // Runs the event loop until an answer is there and no load is in flight, because loading
    // advances only while events are processed. After 20 seconds it gives up and returns without
    // an error.
    void settle()
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 20000
               && (!panel->controller().state().response || panel->controller().state().loadInFlight))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // Delivers pending layout requests at once, so the charts have their final size before the
        // first paint.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
    void mode(SignalHistoryMode m)
    {
        panel->chooseMode(m);
        settle();
    }
    // One frame of the chart widget into the image.
    void paint(ChartPaneWidget *chart)
    {
        // The image is reused while the chart keeps its size, so its allocation falls on the first
        // paint after a change of view and not on each frame.
        if (image.size() != chart->size())
            image = QImage(chart->size(), QImage::Format_ARGB32_Premultiplied);
        chart->render(&image);
    }
};

// Built on the first call and shared by all cases. Building it late matters twice: the
// QApplication must exist first, and the memory case must read its bare figure before any of it is
// allocated.
Scene &scene()
{
    static Scene s;
    return s;
}

void fullRedraw(benchmark::State &state, SignalHistoryMode mode)
{
    Scene &s = scene();
    // The scene keeps the view of the case that ran before, so each case selects its own before it
    // takes a chart.
    s.mode(mode);
    ChartPaneWidget *chart = mode == SignalHistoryMode::Macd      ? s.panel->macdChart()->frame()->chart()
                             : mode == SignalHistoryMode::Signals ? s.panel->timelineChart()->frame()->chart()
                                                                  : s.panel->breadthChart()->frame()->chart();
    // One paint outside the loop allocates the image and lets the chart do its first-time work, so
    // neither enters the measured frames.
    s.paint(chart);
    for (auto _ : state) {
        // Without this the chart could answer from its kept base layer, and the loop would measure
        // only the overlay.
        chart->pane()->invalidate(InvalidationLevel::Full);
        s.paint(chart);
    }
    state.counters["width"] = chart->width();
    // The widget's running total, which includes the paint before the loop and those of earlier
    // calls; the selection case below reports a difference instead.
    state.counters["base repaints"] = chart->baseRepaints();
}

void macdFullRedraw(benchmark::State &state)
{
    fullRedraw(state, SignalHistoryMode::Macd);
}
void timelineFullRedraw(benchmark::State &state)
{
    fullRedraw(state, SignalHistoryMode::Signals);
}
void breadthFullRedraw(benchmark::State &state)
{
    fullRedraw(state, SignalHistoryMode::Breadth);
}

void macdSelectionMove(benchmark::State &state)
{
    Scene &s = scene();
    s.mode(SignalHistoryMode::Macd);
    ChartPaneWidget *chart = s.panel->macdChart()->frame()->chart();
    s.paint(chart);
    // Both counts are taken after the first paint, so the differences reported at the end belong
    // to the selection moves alone. A base difference of 0 shows that only the overlay was
    // repainted.
    const int base = chart->baseRepaints();
    const int measures = s.panel->macdChart()->readoutMeasures();
    int i = 0;
    for (auto _ : state) {
        // Walks through samples 1000 to 2999 and starts again, so each frame has a new selection
        // and the index stays inside the 4,000 samples.
        s.panel->controller().selectSample(MacdInsightsChart::macd, 1000 + (i++ % 2000));
        s.paint(chart);
    }
    state.counters["base repaints"] = chart->baseRepaints() - base;
    state.counters["readout measures"] = s.panel->macdChart()->readoutMeasures() - measures;
}

void readoutMeasure(benchmark::State &state)
{
    Scene &s = scene();
    s.mode(SignalHistoryMode::Macd);
    QElapsedTimer waited;
    waited.start();
    // The chart can receive its series after the load has settled, so events and paints alternate
    // until all 4,000 samples are there, for at most 10 seconds. The samples counter shows how
    // many were really measured.
    while (s.panel->macdChart()->series().samples.size() != 4000 && waited.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        s.paint(s.panel->macdChart()->frame()->chart());
    }
    const MacdChartSeries &series = s.panel->macdChart()->series();
    const QFont font = insightReadoutFont(s.panel.get());
    // Calls the measuring function directly, so each iteration does the full measurement instead
    // of finding a height kept by the chart. Both optional readout parts are switched on.
    for (auto _ : state)
        benchmark::DoNotOptimize(measureMacdReadoutHeight(series, {.signalEvents = true, .tradeOutcomes = true}, font, 1370));
    state.counters["samples"] = double(series.samples.size());
}

void memoryOfTheLoadedPanel(benchmark::State &state)
{
    for (auto _ : state) {
        // Must be read before scene() is called, as that call creates the panel. A second
        // iteration would find the scene already there and report almost no growth, which is why
        // the case is registered with one iteration.
        const long bare = residentBytes();
        Scene &s = scene();
        // A painted frame is included, so the figure also covers the image and whatever the chart
        // allocates to draw.
        s.paint(s.panel->macdChart()->frame()->chart());
        state.counters["MiB above bare"] = double(residentBytes() - bare) / (1024.0 * 1024.0);
    }
}

} // namespace

// First, while the process holds only the bare program.
BENCHMARK(memoryOfTheLoadedPanel)->Iterations(1)->Unit(benchmark::kMillisecond);
// Cases run in the order of registration, and these all reuse the scene that the memory case has
// built.
BENCHMARK(macdFullRedraw)->Unit(benchmark::kMillisecond);
BENCHMARK(macdSelectionMove)->Unit(benchmark::kMillisecond);
BENCHMARK(readoutMeasure)->Unit(benchmark::kMillisecond);
BENCHMARK(timelineFullRedraw)->Unit(benchmark::kMillisecond);
BENCHMARK(breadthFullRedraw)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // Qt picks its platform plugin while the QApplication is constructed, so the variable has to
    // be set before that. With it the charts are drawn without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
