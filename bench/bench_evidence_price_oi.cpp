// Price / OI Insights' line chart on 4,032 rows (fourteen days of 5m candles), offscreen: a scroll
// frame (target under 4 ms at device ratio 1, under 8 ms at 2), a hover frame (under 2 ms),
// finding the row under the pointer (under 1 µs), prepending 2,016 older rows (under 5 ms), and
// the memory of 10,000 rows shown above the empty panel (under 20 MiB). Built into bench_evidence.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>

#include <QApplication>
#include <QDateTime>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QWindow>

#include "await.h"
#include "chart/base/chart_pane_widget.h"
#include "foundation/session/activity_tracker.h"
#include "foundation/session/session_store.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/settings/secure_store.h"
#include "panels/evidence/price_oi/price_oi_chart.h"
#include "panels/evidence/price_oi/price_oi_controller.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
constexpr int kRows = 4032;
constexpr int kOlderRows = 2016;
constexpr int kMemoryRows = 10000;
constexpr qint64 kStepMs = 5 * 60000;
constexpr qint64 kEndMs = 1'780'000'200'000;
// One wheel notch of the scroll bar, in pixels.
constexpr int kWheelStep = 120;

quint32 nextSeed(quint32 &seed)
{
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
}

// `rows` 5m rows as the backend writes them, ending one candle before endMs: both changes, an
// action, a regime that changes now and then, the CVD confirmation.
QJsonObject priceOiAnswer(int rows, qint64 endMs, bool hasMore)
{
    static const QStringList actions{u"NEW_LONGS"_s, u"SHORT_COVERING"_s, u"NEW_SHORTS"_s, u"LONG_LIQUIDATION"_s,
                                     u"NEUTRAL"_s};
    static const QStringList regimes{u"TRENDING_UP"_s, u"TRENDING_DOWN"_s, u"RANGING"_s};
    quint32 seed = quint32(endMs / kStepMs);
    QJsonArray data;
    for (int i = 0; i < rows; ++i) {
        const qint64 ms = endMs - qint64(rows - i) * kStepMs;
        data.append(QJsonObject{
            {u"timestamp_ms"_s, double(ms)},
            {u"timestamp"_s, QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODate)},
            {u"price_change_pct"_s, double(int(nextSeed(seed) % 400) - 200) / 100.0},
            {u"oi_change_pct"_s, double(int(nextSeed(seed) % 300) - 150) / 100.0},
            {u"market_action"_s, actions[nextSeed(seed) % 5]},
            {u"regime"_s, regimes[(i / 40) % 3]},
            {u"cvd_confirmation"_s, i % 3 == 0 ? u"CONFIRMED"_s : u"DIVERGENT"_s}});
    }
    return QJsonObject{{u"data"_s, data},
                       {u"symbol"_s, u"BTCUSDT"_s},
                       {u"timeframe"_s, u"5m"_s},
                       {u"has_more_history"_s, hasMore},
                       {u"collection_health"_s, QJsonObject{{u"status"_s, u"CURRENT"_s}}},
                       {u"available_symbols"_s, QJsonArray{u"BTCUSDT"_s, u"ETHUSDT"_s}},
                       {u"available_timeframes"_s, QJsonArray{u"5m"_s, u"15m"_s, u"1h"_s, u"4h"_s}}};
}

long residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * 4096;
}

// The panel's state over a fake backend that answers at once, on the CHART view, and the chart
// 1400 x 320 in a window: the first answer has `rows` rows, an older page kOlderRows.
struct ChartScene
{
    QTemporaryDir dir;
    PreferencesStore preferences{dir.filePath(u"preferences.json"_s)};
    MemorySecureStore secure;
    SessionStore session{secure, preferences};
    ActivityTracker activity;
    int rows;
    bool hasMore;
    QJsonObject latest;
    int latestRows = -1;
    QJsonObject older;
    qint64 olderBefore = 0;
    std::unique_ptr<PriceOiController> controller;
    std::unique_ptr<PriceOiChart> chart;
    QImage frame;

    ChartScene(int rows, bool hasMore, double dpr = 1) : rows(rows), hasMore(hasMore)
    {
        test::runTask(session.signInSession({.token = u"t"_s, .email = u"bench@vantorel.local"_s, .timezone = u"UTC"_s}));
        preferences.setString(u"dashboard_price_oi_view_bench@vantorel.local"_s, u"CHART"_s);
        controller = std::make_unique<PriceOiController>(
            PriceOiController::Inputs{
                .session = &session,
                .preferences = &preferences,
                .activity = &activity,
                .fetch = [this](PriceOiQuery query) { return ready(answerFor(query)); },
                .afterFrame = [](std::function<void()> step) { step(); },
                .pickCoin = [](const QString &) {}},
            PanelHostInputs());
        chart = std::make_unique<PriceOiChart>(*controller);
        QObject::connect(controller.get(), &PriceOiController::changed, chart.get(), &PriceOiChart::render);
        chart->resize(1400, 320);
        chart->show();
        controller->start();
        settle();
        while (!chart->windowHandle() || !chart->windowHandle()->isExposed())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // The frame after which the chart jumps to its latest row.
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        frame = QImage((QSizeF(chart->size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
        frame.setDevicePixelRatio(dpr);
        paint();
    }
    // Made once each: the backend's cost is not the panel's.
    const QJsonObject &answerFor(const PriceOiQuery &query)
    {
        if (query.beforeTimeMs) {
            if (older.isEmpty() || olderBefore != *query.beforeTimeMs) {
                older = priceOiAnswer(kOlderRows, *query.beforeTimeMs, true);
                olderBefore = *query.beforeTimeMs;
            }
            return older;
        }
        if (latest.isEmpty() || latestRows != rows) {
            latest = priceOiAnswer(rows, kEndMs, hasMore);
            latestRows = rows;
        }
        return latest;
    }
    static QCoro::Task<QJsonObject> ready(QJsonObject answer) { co_return answer; }
    void settle()
    {
        while (controller->fields().loading || controller->fields().loadingOlderHistory)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    // The next frame: pending layouts done and the chart, its axes, info box and scroll bar painted
    // at the frame's pixel ratio; the pane's base layer is kept between frames at that ratio.
    void paint()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        static_cast<QWidget *>(chart.get())->render(&frame); // the chart has a render() of its own
        benchmark::DoNotOptimize(frame.constBits());
    }
    void hover(QPointF at)
    {
        QWidget *plot = chart->chart();
        QMouseEvent move(QEvent::MouseMove, at, plot->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(plot, &move);
    }
};

// Resident memory of 10,000 rows loaded, drawn and hovered, above the panel with no rows.
void priceOiMemoryAboveEmpty(benchmark::State &state)
{
    for (auto _ : state) {
        ChartScene scene(0, false);
        const long empty = residentBytes();
        scene.rows = kMemoryRows;
        QCoro::Task<> loading = scene.controller->loadPriceOi();
        scene.settle();
        scene.paint();
        if (scene.controller->fields().rows->size() != kMemoryRows)
            state.SkipWithError("the panel does not hold the 10,000 rows");
        scene.hover(scene.chart->pointOfRow(kMemoryRows - 20));
        scene.paint();
        state.counters["MiB shown"] = double(residentBytes() - empty) / (1024.0 * 1024.0);
        state.counters["target_MiB"] = 20;
    }
}
// First, while the process has taken the least memory.
BENCHMARK(priceOiMemoryAboveEmpty)->Iterations(1)->Unit(benchmark::kMillisecond);

// One wheel notch of the chart's scroll bar towards older rows and the painted frame, at device
// ratio 1 and 2; back to the latest rows at the start. No older history is asked for.
void priceOiScrollFrame(benchmark::State &state)
{
    ChartScene scene(kRows, false, double(state.range(0)));
    QScrollBar *bar = scene.chart->scrollBar();
    if (bar->maximum() <= 0 || bar->value() != bar->maximum())
        state.SkipWithError("the chart did not open at its latest row");
    for (auto _ : state) {
        const int next = bar->value() - kWheelStep;
        bar->setValue(next < 0 ? bar->maximum() : next);
        scene.paint();
    }
    state.counters["target_ms"] = state.range(0) == 1 ? 4 : 8;
}
BENCHMARK(priceOiScrollFrame)->ArgName("dpr")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The pointer moving from row to row across the visible rows: the marker, the info box and the
// painted frame.
void priceOiHoverFrame(benchmark::State &state)
{
    ChartScene scene(kRows, false);
    const int visible = int(1400 / PriceOiChart::kRowWidth) - 4;
    int step = 0;
    for (auto _ : state) {
        scene.hover(scene.chart->pointOfRow(kRows - 2 - step));
        scene.paint();
        step = (step + 1) % visible;
    }
    if (!scene.controller->fields().selectedRowIndex)
        state.SkipWithError("hovering selected no row");
    state.counters["target_ms"] = 2;
}
BENCHMARK(priceOiHoverFrame)->Unit(benchmark::kMillisecond);

// The row under the pointer, for points on rows and between them.
void priceOiRowAt(benchmark::State &state)
{
    ChartScene scene(kRows, false);
    const QPointF first = scene.chart->pointOfRow(kRows - 70);
    int step = 0;
    for (auto _ : state) {
        std::optional<int> row = scene.chart->rowAt(first + QPointF(step * 4.5, step % 3 * 10));
        benchmark::DoNotOptimize(row);
        step = (step + 1) % 256;
    }
    state.counters["target_us"] = 1;
}
BENCHMARK(priceOiRowAt)->Unit(benchmark::kNanosecond);

// 2,016 older rows put before the 4,032: the merge, the chart's series and range worked out
// anew, the scroll position kept; the 4,032 are loaded again between runs.
void priceOiPrependOlder(benchmark::State &state)
{
    ChartScene scene(kRows, true);
    for (auto _ : state) {
        state.PauseTiming();
        QCoro::Task<> reload = scene.controller->loadPriceOi();
        scene.settle();
        scene.controller->update([](PriceOiFields &f) {
            f.lastOlderHistoryRequestAt.reset();
            f.hasMoreHistory = true;
        });
        state.ResumeTiming();
        QCoro::Task<> older = scene.controller->loadOlderPriceOiHistory(0.0);
        scene.settle();
        benchmark::DoNotOptimize(scene.chart->data().price.data());
    }
    if (scene.controller->fields().rows->size() != kRows + kOlderRows)
        state.SkipWithError("the older rows were not prepended");
    state.counters["target_ms"] = 5;
}
BENCHMARK(priceOiPrependOlder)->Unit(benchmark::kMillisecond);

} // namespace
