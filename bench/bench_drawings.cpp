// The drawings' storage and hit tests at their limits: 10,000 drawings of one symbol (100 of
// them pens of 999 points) saved and loaded, and a pointer tested against 250 drawings.
#include <benchmark/benchmark.h>

#include <cmath>

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include "chart/drawings/chart_drawing_controller.h"
#include "chart/drawings/drawing_hit_tests.h"
#include "foundation/settings/preferences_store.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {

// Times a controller's save and load of many drawings, the bare file write beneath a save, and hit
// tests. pen and mixed derive each drawing from its id by fixed arithmetic, so every run gets the
// same set. The storage benchmarks each build a StoredDrawings, which loads, commits and waits for
// the write before timing starts; runToEnd turns the controller's tasks into blocking calls. The
// hit tests need no store and share one loop.
const QString kKey = u"price_drawings_v2_bench@example.com_BTCUSDT"_s;
constexpr double kStart = 1.7e12;
constexpr double kMinute = 60000;
constexpr int kCandles = 1500;

// Pumps events until the task completes, as its continuation may depend on them. The loop ends
// only through done, so the task has to finish normally.
void runToEnd(QCoro::Task<> task)
{
    bool done = false;
    // The coroutine reaches task and done through this lambda's captures, so the lambda must stay
    // a named local that outlives the wait.
    auto waiter = [&]() -> QCoro::Task<> {
        co_await std::move(task);
        done = true;
    };
    auto running = waiter();
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Points lie one second apart, so 999 of them span 998 seconds, under 17 candles; starting at
// least 20 candles before the end leaves room for that. Id 100 starts at candle 3700 % 1480 = 740.
ChartDrawing pen(int id, int points)
{
    QList<DrawingPoint> stroke;
    stroke.reserve(points);
    for (int i = 0; i < points; ++i)
        stroke.append({kStart + (id * 37 % (kCandles - 20)) * kMinute + i * 1000.0, 100 + 30 * std::sin(i * 0.01 + id)});
    return newChartDrawing({.id = QString::number(id), .tool = DrawingTool::Pen, .points = stroke, .timeframe = u"15m"_s});
}

// One of ten kinds, spread over the candles.
ChartDrawing mixed(int id)
{
    // Id 23 falls on candle 299 with p = 80 + 161 % 40 = 81; its last digit, 3, makes it a
    // Fibonacci from 91 to 81 over thirty minutes.
    const double t = kStart + (id * 13 % kCandles) * kMinute;
    const double p = 80 + (id * 7 % 40);
    const QString name = QString::number(id);
    switch (id % 10) {
    case 0:
        return newChartDrawing({.id = name, .tool = DrawingTool::Horizontal, .points = {{t, p}}});
    case 1:
        return newChartDrawing({.id = name, .tool = DrawingTool::Channel, .points = {{t, p}, {t + 40 * kMinute, p + 5}, {t + 10 * kMinute, p + 8}}});
    case 2:
        return newChartDrawing({.id = name, .tool = DrawingTool::Triangle, .points = {{t, p}, {t + 20 * kMinute, p + 6}, {t + 35 * kMinute, p - 3}}});
    case 3:
        return newChartDrawing({.id = name, .tool = DrawingTool::Fibonacci, .points = {{t, p + 10}, {t + 30 * kMinute, p}}, .fib = FibonacciSettings()});
    case 4:
        return newChartDrawing({.id = name, .tool = DrawingTool::LongPosition, .points = {{t, p}, {t + 25 * kMinute, p + 5}, {t, p - 3}}});
    case 5:
        return newChartDrawing({.id = name, .tool = DrawingTool::DatePriceRange, .points = {{t, p}, {t + 15 * kMinute, p + 4}}});
    case 6:
        return newChartDrawing({.id = name, .tool = DrawingTool::Text, .points = {{t, p}}, .text = u"note"_s});
    case 7:
        return newChartDrawing({.id = name, .tool = DrawingTool::AngleRuler, .points = {{t, p}, {t + 12 * kMinute, p + 3}}});
    case 8:
        return pen(id, 60);
    default:
        return newChartDrawing({.id = name, .tool = DrawingTool::Measure, .points = {{t, p}, {t + 9 * kMinute, p - 2}}});
    }
}

// Indexes ending in 8 would give mixed's 60-point pens, so they take the next id: 18 builds
// mixed(19), a Measure. That leaves the 100 long pens as the only ones.
QList<ChartDrawing> storedSet()
{
    QList<ChartDrawing> drawings;
    for (int i = 0; i < 10000; ++i)
        drawings.append(i % 100 == 0 ? pen(i, 999) : mixed(i % 10 == 8 ? i + 1 : i));
    return drawings;
}

// Members are destroyed in reverse order, so the directory outlives the store and the controller
// that use it.
struct StoredDrawings
{
    QTemporaryDir dir;
    PreferencesStore store{dir.path() + u"/preferences.json"_s};
    ChartDrawingController controller{store};

    StoredDrawings()
    {
        // commitDrawings takes no key, so kKey reaches the controller through this load, which
        // must come first. The final wait keeps the setup's write out of the timed loops.
        runToEnd(controller.loadChartDrawings(kKey, std::nullopt, u"15m"_s, std::nullopt));
        controller.commitDrawings(storedSet());
        runToEnd(controller.pendingWrites());
    }
};

void queuedToWritten(benchmark::State &state)
{
    StoredDrawings stored;
    for (auto _ : state) {
        stored.controller.saveDrawings();
        runToEnd(stored.controller.pendingWrites());
    }
    // Two bytes for each UTF-16 unit of the stored string in memory; writeAndSyncAlone reports the
    // file's bytes instead.
    state.counters["MiB"] = double(stored.store.getString(kKey)->size() * 2) / (1024.0 * 1024.0);
}
BENCHMARK(queuedToWritten)->Iterations(5)->Unit(benchmark::kMillisecond);

// The disk's part of a save alone: the stored file's bytes written to a new file, synced and
// renamed over it, as the store writes them.
void writeAndSyncAlone(benchmark::State &state)
{
    StoredDrawings stored;
    QFile file(stored.store.filePath());
    // A file that cannot be opened leaves this empty, which the loop reports as an error.
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    file.close();
    for (auto _ : state) {
        QSaveFile out(stored.store.filePath());
        if (bytes.isEmpty() || !out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
            state.SkipWithError("the file could not be written");
    }
    state.counters["MiB"] = double(bytes.size()) / (1024.0 * 1024.0);
}
BENCHMARK(writeAndSyncAlone)->Iterations(5)->Unit(benchmark::kMillisecond);

void loadDrawings(benchmark::State &state)
{
    StoredDrawings stored;
    for (auto _ : state)
        runToEnd(stored.controller.loadChartDrawings(kKey, std::nullopt, u"15m"_s, std::nullopt));
    state.counters["drawings"] = double(stored.controller.drawings().size());
}
BENCHMARK(loadDrawings)->Iterations(5)->Unit(benchmark::kMillisecond);

// Shares kStart and kMinute with pen and mixed, so their drawings start on these candles.
ChartCoordinateMapper benchMapper()
{
    QList<double> times;
    for (int i = 0; i < kCandles; ++i)
        times.append(kStart + i * kMinute);
    // Zoomed so that about 150 candles fill the pane.
    return ChartCoordinateMapper(times, QSizeF(1400, 800), 60, 140, 10, -9000);
}

void hitTest(benchmark::State &state, QList<ChartDrawing> drawings)
{
    // Built once before the loop, so neither the drawings nor the mapper's 1,500 times add to the
    // measurement.
    const DrawingPaintState paint{std::move(drawings), DrawingTool::Cursor, u"3"_s, benchMapper()};
    // A point far above every drawing: each one is tested to the end.
    const QPointF miss(700, -500);
    for (auto _ : state)
        benchmark::DoNotOptimize(hitTestDrawings(paint, miss));
}

void hitTestMixed(benchmark::State &state)
{
    QList<ChartDrawing> drawings;
    // Ids 0 to 249 give 25 drawings of each kind.
    for (int i = 0; i < 250; ++i)
        drawings.append(mixed(i));
    hitTest(state, drawings);
}
BENCHMARK(hitTestMixed)->Unit(benchmark::kMicrosecond);

void hitTestPens(benchmark::State &state)
{
    QList<ChartDrawing> drawings;
    // 249,750 points in all, hence milliseconds here and microseconds for the mixed set.
    for (int i = 0; i < 250; ++i)
        drawings.append(pen(i, 999));
    hitTest(state, drawings);
}
BENCHMARK(hitTestPens)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // runToEnd processes events, so the application object has to exist before the benchmarks run.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
