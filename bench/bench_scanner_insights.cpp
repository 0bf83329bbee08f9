// Scanner Signal Insights, offscreen at pixel ratio 1, over a generated answer of ten timeframes:
// - merging a 1,000-row older page into 20,000 rows (target under 15 ms);
// - rebuilding the ten lanes' series from 20,000 readings (under 30 ms);
// - one pan frame of one lane chart (under 2 ms);
// - one scroll frame of the tile view with 10 x 5,000 tiles at 1400 px (under 4 ms);
// - one hover move over a lane, through the panel's redraw (under 1 ms);
// - 20,000 readings held by the panel in both views, against the bare program (under 80 MiB).
// main() also serves the memory probe's child processes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "chart/base/chart_pane_widget.h"
#include "chart/base/view_transform_controller.h"
#include "dashboard/selection/scanner_symbol_selection.h"
#include "foundation/session/session_store.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/settings/secure_store.h"
#include "foundation/settings/theme_apply.h"
#include "panels/scanner/insights/scanner_insights_panel.h"
#include "panels/scanner/insights/scanner_insights_rules.h"
#include "panels/scanner/insights/tile_grid_view.h"
#include "panels/scanner/insights/trend_lanes_model.h"
#include "panels/scanner/insights/trend_lanes_view.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// rowsOf writes one row per entry, in this order, at each step. answerOf counts on that to find
// the newest row of each timeframe.
const QStringList kTimeframes{u"5m"_s, u"15m"_s, u"30m"_s, u"1h"_s, u"2h"_s,
                              u"4h"_s, u"6h"_s,  u"8h"_s,  u"12h"_s, u"1d"_s};
constexpr qint64 kStart = 1767225600000LL;
// Five minutes in milliseconds. Every timeframe gets a row at each step, the longer ones too, so
// the row count is simply steps * 10.
constexpr qint64 kStep = 300000;

// Rows of every timeframe at the steps [from, from + steps), oldest first.
QJsonArray rowsOf(int from, int steps)
{
    QJsonArray rows;
    for (int s = from; s < from + steps; ++s) {
        const qint64 ms = kStart + qint64(s) * kStep;
        // Made from the same ms as timestamp_ms, so the text and the number name the same moment.
        const QString time = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(u"yyyy-MM-dd HH:mm:ss"_s);
        for (int t = 0; t < kTimeframes.size(); ++t) {
            // As 7 and 100 share no factor, a timeframe passes through all 100 phases in 100
            // steps: 40 bullish, 40 bearish, 20 neutral and one breakout. For 5m (t = 0) the
            // breakout falls at s = 15, where 105 % 100 = 5. The 13 shifts the timeframes against
            // each other, so their lanes differ.
            const int phase = (s * 7 + t * 13) % 100;
            rows.append(QJsonObject{{u"timeframe"_s, kTimeframes[t]},
                                    {u"timestamp_ms"_s, ms},
                                    {u"timestamp"_s, time},
                                    {u"observed_at"_s, time},
                                    {u"trend"_s, phase < 40 ? u"BULLISH"_s : phase < 80 ? u"BEARISH"_s : u"NEUTRAL"_s},
                                    {u"confidence_score"_s, 30 + phase * 0.6},
                                    {u"price"_s, 60000 + s},
                                    {u"breakout_status"_s, phase == 5 ? QJsonValue(u"BREAKOUT"_s) : QJsonValue()},
                                    {u"breakout_direction"_s, u"LONG"_s}});
        }
    }
    return rows;
}

QJsonObject answerOf(int steps)
{
    const QJsonArray rows = rowsOf(0, steps);
    QJsonObject latestByTimeframe;
    // The last ten rows are the newest step, one for each timeframe; this needs at least one step.
    // The first of them, the 5m row, also serves as latest.
    for (qsizetype i = rows.size() - kTimeframes.size(); i < rows.size(); ++i)
        latestByTimeframe.insert(rows[i].toObject().value(u"timeframe"_s).toString(), rows[i]);
    return QJsonObject{{u"symbol"_s, u"BTCUSDT"_s},
                       {u"window_hours"_s, 24},
                       {u"data"_s, rows},
                       {u"latest"_s, rows[rows.size() - kTimeframes.size()]},
                       {u"latest_by_timeframe"_s, latestByTimeframe},
                       {u"available_symbols"_s, QJsonArray{u"BTCUSDT"_s, u"ETHUSDT"_s}},
                       {u"available_timeframes"_s, QJsonArray::fromStringList(kTimeframes)},
                       {u"last_updated"_s, u"2026-01-08 00:00:00"_s},
                       {u"has_more_history"_s, true}};
}

// Runs a fixed number of event rounds, so that queued layout and paint work is done before a
// caller reads sizes or starts timing. It does not wait for any particular state.
void settle()
{
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
}

// A panel over fresh stores, signed out (it loads nothing), holding the answer.
struct BenchPanel
{
    // The order of the members matters: session is built from secure and preferences, and the
    // panel gets pointers to session, preferences and selection. Destruction runs in reverse, so
    // the panel goes first and the folder last.
    QTemporaryDir dir;
    PreferencesStore preferences{dir.filePath(u"preferences.json"_s)};
    MemorySecureStore secure;
    SessionStore session{secure, preferences};
    ScannerSymbolSelection selection;
    std::unique_ptr<ScannerSignalInsightsPanel> panel;

    explicit BenchPanel(const QJsonObject &answer, ScannerAnalysisView view)
    {
        PanelHostInputs inputs;
        inputs.scannerSelection = &selection;
        inputs.panelHeight = 1000;
        panel = std::make_unique<ScannerSignalInsightsPanel>(
            ScannerSignalInsightsState::Services{.session = &session, .preferences = &preferences,
                                                 .pickCoin = [](const QString &) {}},
            inputs);
        panel->resize(1400, 1040);
        panel->show();
        // Lets the panel finish its start before the answer goes in. The second settle, after the
        // view is chosen, lays that view out, so the cases can read widget sizes at once.
        settle();
        panel->state().adoptAnswer(answer);
        panel->state().chooseView(view);
        settle();
    }
};

void mergeOlderPage(benchmark::State &bench)
{
    // Steps 100 to 2099, which is 20,000 rows. The older page holds steps 0 to 99, 1,000 rows that
    // end just where these begin, so the two do not overlap.
    const QJsonArray current = rowsOf(100, 2000);
    const QJsonArray older = rowsOf(0, 100);
    for (auto _ : bench) {
        QJsonArray merged = mergeOlderRows(older, current);
        benchmark::DoNotOptimize(merged);
    }
    bench.counters["rows"] = double(current.size() + older.size());
}
BENCHMARK(mergeOlderPage)->Unit(benchmark::kMillisecond);

void rebuildTenLanes(benchmark::State &bench)
{
    // Converted once before the loop; the time covers building the model and the series, not
    // reading the JSON.
    const QList<QJsonObject> readings = readingMaps(rowsOf(0, 2000));
    for (auto _ : bench) {
        const TrendLanesModel model = buildTrendLanes(readings);
        for (const LaneModel &lane : model.lanes) {
            // Each lane is given the full readings and the length of the shared axis, so the loop
            // does this work ten times per iteration.
            LaneSeries series = laneSeriesOf(lane, readings, int(model.axis.size()), appliedTheme());
            benchmark::DoNotOptimize(series);
        }
    }
    bench.counters["readings"] = double(readings.size());
}
BENCHMARK(rebuildTenLanes)->Unit(benchmark::kMillisecond);

void lanePanFrame(benchmark::State &bench)
{
    BenchPanel scene(answerOf(2000), ScannerAnalysisView::Line);
    ChartPaneWidget *chart = scene.panel->lanes()->laneChart(u"5m"_s);
    ViewTransformController &transform = scene.panel->state().chartTransform(u"5m"_s);
    const double width = chart->width();
    // Starts away from the left edge at scale 8, so the first timed frame is already zoomed in.
    transform.setValue(ViewTransform::uniform(8, -width * 3));
    QImage image(chart->size(), QImage::Format_ARGB32_Premultiplied);
    double tx = -width * 3;
    for (auto _ : bench) {
        // A new offset for each frame, as in a drag; an unchanged transform would not stand for a
        // pan.
        tx -= 4;
        transform.setValue(ViewTransform::uniform(8, tx));
        QPainter painter(&image);
        // render() paints into the image at once, where update() would only queue a repaint for
        // the event loop.
        chart->render(&painter);
    }
}
BENCHMARK(lanePanFrame)->Unit(benchmark::kMillisecond);

void tileScrollFrame(benchmark::State &bench)
{
    // 5,000 steps give each of the ten timeframes 5,000 tiles, 50,000 rows in all.
    BenchPanel scene(answerOf(5000), ScannerAnalysisView::Tiles);
    QScrollArea *area = scene.panel->tiles()->horizontalArea();
    QScrollBar *bar = area->horizontalScrollBar();
    QWidget *viewport = area->viewport();
    QImage image(viewport->size(), QImage::Format_ARGB32_Premultiplied);
    // Starts in the middle of the range, with tiles out of view on both sides.
    int value = bar->maximum() / 2;
    for (auto _ : bench) {
        value -= 20;
        bar->setValue(value);
        QPainter painter(&image);
        viewport->render(&painter);
    }
    // Read after the loop, so it tells of the last painting. It shows beside the time how many
    // columns were painted rather than the whole row.
    bench.counters["painted_columns"] = scene.panel->tiles()->canvas()->paintedColumns();
}
BENCHMARK(tileScrollFrame)->Unit(benchmark::kMillisecond);

void hoverMove(benchmark::State &bench)
{
    BenchPanel scene(answerOf(2000), ScannerAnalysisView::Line);
    ChartPaneWidget *chart = scene.panel->lanes()->laneChart(u"15m"_s);
    // A frame first, so the chart has its geometry.
    QImage image(chart->size(), QImage::Format_ARGB32_Premultiplied);
    {
        // The braces end this painter before the timed moves begin.
        QPainter painter(&image);
        chart->render(&painter);
    }
    int x = 10;
    for (auto _ : bench) {
        // Steps 7 pixels to the right and returns to 10 once within 10 pixels of the right edge.
        // At a width of 100, x goes 17, 24 and so on to 94, then back to 10.
        x = x >= chart->width() - 10 ? 10 : x + 7;
        const QPointF at(x, chart->height() / 2.0);
        QMouseEvent move(QEvent::MouseMove, at, chart->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        // sendEvent calls the handler directly and returns when it is done, so its work falls
        // inside the timed step.
        QCoreApplication::sendEvent(chart, &move);
    }
}
BENCHMARK(hoverMove)->Unit(benchmark::kMicrosecond);

// Resident memory of this process, from the kernel's status text: a line such as "VmRSS:  20480
// kB" gives 20480. Returns 0 where the file cannot be opened, as on systems without /proc, or has
// no such line.
long residentKiB()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

// Starts this same program in its memory mode and reads the one number it prints, in KiB: 204800
// becomes 200 MiB. A child that fails to start or prints nothing within two minutes counts as 0.
double childResidentMiB(const QString &mode)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {u"--rss-child="_s + mode});
    child.waitForFinished(120000);
    return child.readAllStandardOutput().trimmed().toDouble() / 1024.0;
}

void heldReadings(benchmark::State &bench)
{
    double bare = 0;
    double panel = 0;
    for (auto _ : bench) {
        // Each figure comes from a fresh process, as this one may still hold memory from the cases
        // run before.
        bare = childResidentMiB(u"bare"_s);
        panel = childResidentMiB(u"panel"_s);
    }
    bench.counters["bare_MiB"] = bare;
    bench.counters["panel_MiB"] = panel;
    bench.counters["above_bare_MiB"] = panel - bare;
}
// One iteration is enough: the result is in the counters, and the time is mostly that of starting
// two processes.
BENCHMARK(heldReadings)->Iterations(1)->Unit(benchmark::kMillisecond);

int runMemoryChild(const QString &mode)
{
    // Both modes show this label first, so the cost of Qt, a window and its text is in both
    // figures and drops out of the difference.
    QLabel bare(u"Vantorel"_s);
    bare.resize(1400, 900);
    bare.show();
    settle();
    if (mode == u"panel") {
        BenchPanel scene(answerOf(2000), ScannerAnalysisView::Tiles);
        // The scene opened on the tiles; switching to the lines makes the panel go through both
        // views before the reading.
        scene.panel->state().chooseView(ScannerAnalysisView::Line);
        settle();
        // Read while scene is still alive, since leaving the block frees the panel and its
        // readings. Nothing else may go to standard output, because the parent parses all of it as
        // one number.
        std::printf("%ld\n", residentKiB());
        return 0;
    }
    std::printf("%ld\n", residentKiB());
    return 0;
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    applyTheme(ThemeMode::Dark);
    const QString first = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    // Checked before the benchmarks start: a child that went on to run them would reach
    // heldReadings and start children of its own. The prefix is 12 characters long, so mid(12)
    // leaves just the mode.
    if (first.startsWith(u"--rss-child="))
        return runMemoryChild(first.mid(12));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
