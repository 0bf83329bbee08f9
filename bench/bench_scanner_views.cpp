// Scanner Intelligence views, offscreen at pixel ratio 1. Each view's cases keep to their own
// functions; main() also serves the memory probe's child processes.
// Rotation Map, 12 coins x 2,016 readings (a week of 5-minute readings): building the cell lookup
// from the answer's readings (target under 5 ms), reading them on the loading worker (no target),
// and one scroll frame of the painted grid at 1400 px (under 4 ms).
// Signal Replay: a hover move onto another reading (target under 2 ms) and within one (under 1 ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimeZone>

#include "dashboard/selection/scanner_symbol_selection.h"
#include "foundation/session/activity_tracker.h"
#include "foundation/session/session_store.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/settings/secure_store.h"
#include "foundation/settings/theme_apply.h"
#include "panels/scanner/intelligence/confluence/confluence_symbol_list.h"
#include "panels/scanner/intelligence/confluence/confluence_view.h"
#include "panels/scanner/intelligence/intelligence_view_body.h"
#include "panels/scanner/intelligence/outcomes/outcomes_view.h"
#include "panels/scanner/intelligence/replay/replay_chart_area.h"
#include "panels/scanner/intelligence/replay/replay_pointer.h"
#include "panels/scanner/intelligence/replay/signal_replay_view.h"
#include "panels/scanner/intelligence/rotation/rotation_map_grid.h"
#include "panels/scanner/intelligence/rotation/rotation_map_model.h"
#include "panels/scanner/intelligence/scanner_intelligence_panel.h"
#include "panels/scanner/intelligence/scanner_intelligence_state.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {

// Rotation Map ------------------------------------------------------------------------------

struct RotationScene
{
    QList<QJsonObject> leaders;
    QJsonArray rotation;
};

// The answer's leaders and readings as the backend gives them, in time order per coin.
RotationScene rotationScene(int coins, int columns)
{
    RotationScene scene;
    const QDateTime start(QDate(2024, 5, 1), QTime(0, 0), Qt::UTC);
    QStringList times;
    for (int column = 0; column < columns; ++column)
        times.append(start.addSecs(qint64(column) * 300).toString(Qt::ISODate));
    quint32 seed = 20240501;
    for (int coin = 0; coin < coins; ++coin) {
        const QString symbol = u"COIN%1USDT"_s.arg(coin);
        scene.leaders.append({{u"symbol"_s, symbol}, {u"confidence"_s, 90 - coin}});
        for (int column = 0; column < columns; ++column) {
            seed = seed * 1664525u + 1013904223u;
            scene.rotation.append(QJsonObject{{u"symbol"_s, symbol},
                                              {u"timestamp"_s, times[column]},
                                              {u"direction"_s, seed % 3 == 0 ? u"BEARISH"_s : u"BULLISH"_s},
                                              {u"confidence"_s, double(seed % 1000) / 10},
                                              {u"event_count"_s, seed % 11 == 0 ? 1 : 0},
                                              {u"last_price"_s, 100.0 + column},
                                              {u"support_level"_s, 95.0},
                                              {u"resistance_level"_s, 110.0}});
        }
    }
    return scene;
}

void rotationLookupBuild(benchmark::State &state)
{
    const RotationScene scene = rotationScene(12, 2016);
    // The readings are read once per answer on a worker thread (rotationReadingsRead); what
    // follows is what the interface thread pays per answer or filter.
    const auto readings = std::make_shared<const RotationReadings>(RotationReadings::read(scene.rotation));
    for (auto _ : state) {
        const RotationMapModel model = RotationMapModel::build(scene.leaders, u"ALL"_s, readings);
        benchmark::DoNotOptimize(model.cell(11, 2015).reading);
    }
    const RotationMapModel model = RotationMapModel::build(scene.leaders, u"ALL"_s, readings);
    if (model.rowCount() != 12 || model.columnCount() != 2016 || model.cell(11, 2015).reading < 0)
        state.SkipWithError("the map does not hold every reading");
    state.counters["target_ms"] = 5;
}
BENCHMARK(rotationLookupBuild)->Unit(benchmark::kMillisecond);

// Reading the answer's readings, on the worker thread that hands them to the panel; no target.
void rotationReadingsRead(benchmark::State &state)
{
    const RotationScene scene = rotationScene(12, 2016);
    for (auto _ : state) {
        const RotationReadings readings = RotationReadings::read(scene.rotation);
        benchmark::DoNotOptimize(readings.entries.data());
    }
}
BENCHMARK(rotationReadingsRead)->Unit(benchmark::kMillisecond);

// One frame after the bar moved a column: the grid paints the 1,290 px its area shows.
void rotationScrollFrame(benchmark::State &state)
{
    const RotationScene scene = rotationScene(12, 2016);
    auto model = std::make_shared<const RotationMapModel>(RotationMapModel::build(scene.leaders, u"ALL"_s, scene.rotation));
    const RotationMapMetrics metrics = RotationMapMetrics::of(QSizeF(1400, 800));
    RotationMapGrid grid;
    grid.setModel(model, metrics);
    const int visible = 1400 - int(metrics.symbolWidth) - 24;
    QImage frame(visible, grid.height(), QImage::Format_ARGB32_Premultiplied);
    const int maxOffset = grid.width() - visible;
    int offset = 0;
    for (auto _ : state) {
        offset = (offset + int(metrics.columnWidth)) % maxOffset;
        frame.fill(Qt::transparent);
        grid.render(&frame, QPoint(), QRegion(offset, 0, visible, grid.height()), QWidget::DrawChildren);
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.counters["target_ms"] = 4;
}
BENCHMARK(rotationScrollFrame)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// What a Scanner Intelligence state needs, over a throwaway preferences file and no sign-in.
struct BenchStores
{
    QTemporaryDir dir;
    PreferencesStore preferences{dir.filePath(u"preferences.json"_s)};
    MemorySecureStore secure;
    SessionStore session{secure, preferences};
    ActivityTracker activity;
    ScannerSymbolSelection selection;

    ScannerIntelligenceState::Inputs inputs()
    {
        return {.session = &session, .preferences = &preferences, .activity = &activity};
    }
    PanelHostInputs host()
    {
        PanelHostInputs host;
        host.scannerSelection = &selection;
        host.section = u"scanner_intelligence"_s;
        return host;
    }
};

const QStringList kTimeframes{u"5m"_s, u"15m"_s, u"30m"_s, u"1h"_s, u"2h"_s, u"4h"_s, u"6h"_s, u"8h"_s, u"12h"_s, u"1d"_s};
const QStringList kDirections{u"BULLISH"_s, u"BEARISH"_s, u"NEUTRAL"_s};

QString coin(int i)
{
    return u"C%1USDT"_s.arg(i, 3, 10, QChar(u'0'));
}

quint32 next(quint32 &seed)
{
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
}

QJsonArray confluenceRows(int coins, int timeframes, quint32 seed = 7)
{
    QJsonArray rows;
    for (int c = 0; c < coins; ++c) {
        for (int t = 0; t < timeframes; ++t)
            rows.append(QJsonObject{{u"symbol"_s, coin(c)}, {u"timeframe"_s, kTimeframes[t % kTimeframes.size()]},
                                    {u"direction"_s, kDirections[int(next(seed) % 3)]},
                                    {u"confidence"_s, double(next(seed) % 1000) / 10},
                                    {u"early_warning"_s, int(next(seed) % 40)}, {u"breakout"_s, int(next(seed) % 12)},
                                    {u"last_observed_at"_s, u"2025-01-31T14:05:00+08:00"_s}});
    }
    return rows;
}

QJsonArray outcomeRows(int cards, quint32 seed = 11)
{
    const QStringList events{u"EARLY_WARNING"_s, u"BREAKOUT"_s, u"CONFIRMED"_s, u"FAILED"_s};
    QJsonArray rows;
    for (int i = 0; i < cards; ++i)
        rows.append(QJsonObject{{u"symbol"_s, coin(i / 8)}, {u"timeframe"_s, kTimeframes[(i / 4) % 10]},
                                {u"event_type"_s, events[i % 4]}, {u"direction"_s, i % 2 ? u"LONG"_s : u"SHORT"_s},
                                {u"sample_size"_s, int(next(seed) % 90) + 1},
                                {u"success_rate"_s, double(next(seed) % 1000) / 10},
                                {u"average_return_pct"_s, double(int(next(seed) % 600) - 300) / 100},
                                {u"maximum_favorable_excursion_pct"_s, double(next(seed) % 500) / 100},
                                {u"maximum_adverse_excursion_pct"_s, -double(next(seed) % 500) / 100}});
    return rows;
}

QJsonArray tradeRows(int trades)
{
    QJsonArray rows;
    const QDateTime start(QDate(2025, 1, 24), QTime(0, 0), Qt::UTC);
    for (int i = 0; i < trades; ++i) {
        QJsonObject row{{u"symbol"_s, coin(i % 300)}, {u"direction"_s, i % 2 ? u"LONG"_s : u"SHORT"_s},
                        {u"entry_time"_s, start.addSecs(qint64(i) * 1200).toString(Qt::ISODate)},
                        {u"entry_price"_s, 100 + i * 0.5}, {u"sl"_s, 95 + i * 0.5}, {u"tp"_s, 110 + i * 0.5},
                        {u"status"_s, i % 5 ? u"CLOSED"_s : u"OPEN"_s}, {u"pnl"_s, (i % 7) - 3.5}};
        if (i % 5) {
            row.insert(u"exit_price"_s, 104 + i * 0.5);
            row.insert(u"exit_reason"_s, i % 2 ? u"TP_HIT"_s : u"SL_HIT"_s);
        }
        rows.append(row);
    }
    return rows;
}

// A week's answer at full size: 300 leaders, the map's 12 coins over 288 columns, 2,016 replay
// readings with their keys, every coin's confluence and outcomes, and 500 trades.
QJsonObject sevenDayAnswer()
{
    QJsonArray leaders;
    for (int c = 0; c < 300; ++c)
        leaders.append(QJsonObject{{u"symbol"_s, coin(c)}, {u"direction"_s, kDirections[c % 3]},
                                   {u"latest_direction"_s, kDirections[(c + 1) % 3]}, {u"timeframe"_s, u"1h"_s},
                                   {u"confidence"_s, 50 + c % 50}, {u"stability"_s, 60.5}, {u"direction_changes"_s, c % 4},
                                   {u"last_observed_at"_s, u"2025-01-31T14:05:00+08:00"_s}, {u"early_count"_s, 4},
                                   {u"breakout_count"_s, 3}, {u"confirmed_count"_s, 2}, {u"failed_count"_s, 1}});
    const QDateTime start(QDate(2025, 1, 24), QTime(0, 0), Qt::UTC);
    QJsonArray rotation;
    for (int c = 0; c < 12; ++c) {
        for (int t = 0; t < 288; ++t)
            rotation.append(QJsonObject{{u"symbol"_s, coin(c)}, {u"timestamp"_s, start.addSecs(t * 2100).toString(Qt::ISODate)},
                                        {u"direction"_s, kDirections[(c + t) % 3]}, {u"confidence"_s, (c * t) % 100},
                                        {u"event_count"_s, t % 3}, {u"price"_s, 100 + t}});
    }
    QJsonArray replay;
    for (int i = 0; i < 2016; ++i)
        replay.append(QJsonObject{{u"id"_s, i}, {u"timestamp"_s, start.addSecs(i * 300).toString(Qt::ISODate)},
                                  {u"price"_s, 64000 + i}, {u"support_level"_s, 63900 + i}, {u"resistance_level"_s, 64100 + i},
                                  {u"confidence_score"_s, i % 100}, {u"direction"_s, kDirections[i % 3]},
                                  {u"breakout_status"_s, i % 30 < 6 ? u"BREAKOUT"_s : QString()},
                                  {u"breakout_direction"_s, u"LONG"_s}, {u"timeframe"_s, u"5m"_s},
                                  {u"contributing_timeframes"_s, QJsonArray{u"5m"_s, u"15m"_s}}});
    return {{u"symbol"_s, u"ALL"_s}, {u"timeframe"_s, u"1h"_s}, {u"window_hours"_s, 168},
            {u"available_timeframes"_s, QJsonArray::fromStringList(kTimeframes)},
            {u"leaderboard"_s, leaders}, {u"rotation"_s, rotation}, {u"replay"_s, replay},
            {u"confluence"_s, confluenceRows(300, 10)}, {u"outcome_analytics"_s, outcomeRows(2000)},
            {u"trade_outcomes"_s, tradeRows(500)}};
}

void setAnswer(ScannerIntelligenceState &state, QJsonObject answer, IntelligenceView view)
{
    answer.insert(u"view"_s, intelligenceViewName(view));
    state.update([&answer, view](ScannerIntelligenceFields &fields) {
        fields.data = std::move(answer);
        fields.view = view;
        fields.loading = false;
    });
}

// Confluence, 300 coins x 10 timeframes: the answer regrouped, laid out and its keys indexed.
void confluenceRebuild(benchmark::State &bench)
{
    BenchStores stores;
    ScannerIntelligenceState state(stores.inputs(), stores.host());
    const QJsonObject a{{u"confluence"_s, confluenceRows(300, 10)}};
    const QJsonObject b{{u"confluence"_s, confluenceRows(300, 10, 8)}};
    setAnswer(state, a, IntelligenceView::Confluence);
    ConfluenceView view(state, u"ALL"_s, {});
    view.resize(1400, 800);
    view.show();
    QCoreApplication::processEvents();
    bool flip = false;
    for (auto _ : bench) {
        setAnswer(state, (flip = !flip) ? b : a, IntelligenceView::Confluence);
        view.render();
    }
    bench.counters["cards"] = double(view.list()->layout().groupCount() * 10);
}
BENCHMARK(confluenceRebuild)->Unit(benchmark::kMillisecond);

// A scroll frame of the Confluence list at 1400 x 800: 40 pixels down, the viewport painted.
void confluenceScrollFrame(benchmark::State &bench)
{
    BenchStores stores;
    ScannerIntelligenceState state(stores.inputs(), stores.host());
    setAnswer(state, QJsonObject{{u"confluence"_s, confluenceRows(300, 10)}}, IntelligenceView::Confluence);
    ConfluenceView view(state, u"ALL"_s, {});
    view.resize(1400, 900);
    view.show();
    QCoreApplication::processEvents();
    ConfluenceSymbolList *list = view.list();
    QImage image(list->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    QScrollBar *bar = list->verticalScrollBar();
    // Every card once, so the frames measure painting and not the first fitting of texts.
    for (int y = 0; y <= bar->maximum(); y += list->viewport()->height()) {
        bar->setValue(y);
        list->viewport()->render(&image);
    }
    int offset = 0;
    for (auto _ : bench) {
        offset = offset + 40 > bar->maximum() ? 0 : offset + 40;
        bar->setValue(offset);
        list->viewport()->render(&image);
    }
}
BENCHMARK(confluenceScrollFrame)->Unit(benchmark::kMillisecond);

// Outcomes with 2,000 analytics cards and 500 trades: texts, sizes and lines worked out again.
void outcomesRebuild(benchmark::State &bench)
{
    BenchStores stores;
    ScannerIntelligenceState state(stores.inputs(), stores.host());
    const QJsonObject a{{u"outcome_analytics"_s, outcomeRows(2000)}, {u"trade_outcomes"_s, tradeRows(500)}};
    const QJsonObject b{{u"outcome_analytics"_s, outcomeRows(2000, 12)}, {u"trade_outcomes"_s, tradeRows(500)}};
    setAnswer(state, a, IntelligenceView::Outcomes);
    OutcomesView view(state);
    view.resize(1400, 800);
    view.show();
    QCoreApplication::processEvents();
    bool flip = false;
    for (auto _ : bench) {
        // Two answers by turns: each is another list, as a new answer brings.
        setAnswer(state, (flip = !flip) ? b : a, IntelligenceView::Outcomes);
        view.render();
    }
}
BENCHMARK(outcomesRebuild)->Unit(benchmark::kMillisecond);

// Resident memory of a child process of this program, in MiB, once it has settled.
double childResidentMiB(const QString &mode)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {u"--rss-child="_s + mode});
    child.waitForFinished(120000);
    return child.readAllStandardOutput().trimmed().toDouble() / 1024.0;
}

// The panel holding a week's answer, shown on Summary, Scanner Confluence and Outcomes in turn,
// against the bare program: the same application with one label window.
void panelMemory(benchmark::State &bench)
{
    double bare = 0;
    double panel = 0;
    for (auto _ : bench) {
        bare = childResidentMiB(u"bare"_s);
        panel = childResidentMiB(u"panel"_s);
    }
    bench.counters["bare_MiB"] = bare;
    bench.counters["panel_MiB"] = panel;
    bench.counters["above_bare_MiB"] = panel - bare;
}
BENCHMARK(panelMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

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

void settle()
{
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
}

int runMemoryChild(const QString &mode)
{
    QLabel bare(u"Vantorel"_s);
    bare.resize(1400, 900);
    bare.show();
    settle();
    if (mode == u"panel") {
        BenchStores stores;
        auto panel = std::make_unique<ScannerIntelligencePanel>(stores.inputs(), stores.host());
        panel->resize(1400, 900);
        panel->show();
        settle();
        const QJsonObject answer = sevenDayAnswer();
        for (IntelligenceView view : {IntelligenceView::Leaders, IntelligenceView::Confluence, IntelligenceView::Outcomes}) {
            setAnswer(panel->state(), answer, view);
            settle();
        }
        std::printf("%ld\n", residentKiB());
        return 0;
    }
    std::printf("%ld\n", residentKiB());
    return 0;
}

} // namespace

namespace {

// A Scanner Intelligence panel over fresh stores, signed out (it loads nothing), in a window.
struct BenchPanel
{
    QTemporaryDir dir;
    PreferencesStore preferences{dir.filePath(u"preferences.json"_s)};
    MemorySecureStore secure;
    SessionStore session{secure, preferences};
    ActivityTracker activity;
    ScannerSymbolSelection selection;
    std::unique_ptr<ScannerIntelligencePanel> panel;

    explicit BenchPanel(QSize size)
    {
        PanelHostInputs host;
        host.section = u"scanner_intelligence"_s;
        host.scannerSelection = &selection;
        panel = std::make_unique<ScannerIntelligencePanel>(
            ScannerIntelligenceState::Inputs{.session = &session, .preferences = &preferences, .activity = &activity},
            host);
        panel->resize(size);
        panel->show();
        for (int i = 0; i < 200 && !(state().fields().preferencesLoaded && !state().fields().loading); ++i)
            QCoreApplication::processEvents();
    }
    ScannerIntelligenceState &state() { return panel->state(); }
};

// ---- Signal Replay ----

// A week of 5-minute readings of one coin, as the replay answer carries them.
QJsonObject replayAnswer(int count)
{
    const QStringList stages{u"WATCH"_s, u"BREAKOUT"_s, u"BREAKOUT"_s, u"CONFIRMED"_s, u"FAILED"_s};
    const QDateTime start(QDate(2024, 5, 1), QTime(0, 0), QTimeZone::utc());
    QJsonArray rows;
    double price = 64000;
    quint32 seed = 20240501;
    for (int i = 0; i < count; ++i) {
        seed = seed * 1664525u + 1013904223u;
        price = std::max(1000.0, price + (double(seed % 2001) - 1000.0) / 10.0 + std::sin(i / 40.0) * 25.0);
        QJsonObject row{{u"id"_s, 100000 + i},
                        {u"timestamp"_s, start.addSecs(qint64(i) * 300).toString(Qt::ISODate)},
                        {u"price"_s, price},
                        {u"support_level"_s, price * 0.99},
                        {u"resistance_level"_s, price * 1.01},
                        {u"confidence_score"_s, 40 + int(seed % 61)},
                        {u"ema_tag"_s, u"BULLISH"_s},
                        {u"contributing_timeframes"_s, QJsonArray{u"5m"_s, u"15m"_s}}};
        if (i % 30 < 6) {
            row.insert(u"breakout_status"_s, stages[(i / 30) % stages.size()]);
            row.insert(u"breakout_direction"_s, (i / 30) % 2 ? u"SHORT"_s : u"LONG"_s);
        }
        rows.append(row);
    }
    return QJsonObject{{u"view"_s, u"replay"_s}, {u"symbol"_s, u"BTCUSDT"_s}, {u"replay"_s, rows}};
}

struct ReplayBench
{
    BenchPanel host{QSize(1400, 900)};
    SignalReplayView *view = nullptr;
    ReplayChartArea *chart = nullptr;

    ReplayBench()
    {
        const QJsonObject answer = replayAnswer(2016);
        host.state().update([&answer](ScannerIntelligenceFields &fields) {
            fields.view = IntelligenceView::Replay;
            fields.data = answer;
        });
        QCoreApplication::processEvents();
        view = qobject_cast<SignalReplayView *>(host.panel->body()->viewContent());
        chart = view->chart();
        chart->repaint();
    }
    // One pointer move and the frame that follows it: the layout requests and the window's
    // update request, which paints what the move made dirty.
    void move(QPointF at)
    {
        QMouseEvent event(QEvent::MouseMove, at, chart->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(chart, &event);
        QCoreApplication::sendPostedEvents();
    }
    double xOfRow(int row) const
    {
        return kReplayChartInset + chart->plotSize().width() * row / 2015.0;
    }
};

// A hover move onto another reading: the state, the chips, the cards and the follow-through
// button change, the chart repaints its selection over the kept base.
void replayHoverChangesThePoint(benchmark::State &state)
{
    ReplayBench bench;
    int row = 0;
    for (auto _ : state) {
        row = (row + 97) % 2016;
        bench.move(QPointF(bench.xOfRow(row), 200));
    }
    state.counters["base_paints"] = bench.chart->basePaints();
    state.counters["target_ms"] = 2;
}
BENCHMARK(replayHoverChangesThePoint)->Unit(benchmark::kMillisecond);

// A hover move within one reading's catchment: only the hover point and the floating card move.
void replayHoverKeepsThePoint(benchmark::State &state)
{
    ReplayBench bench;
    const double x = bench.xOfRow(1000);
    int step = 0;
    for (auto _ : state) {
        ++step;
        bench.move(QPointF(x, 150 + (step % 40)));
    }
    state.counters["base_paints"] = bench.chart->basePaints();
    state.counters["target_ms"] = 1;
}
BENCHMARK(replayHoverKeepsThePoint)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    applyTheme(ThemeMode::Dark);
    const QString first = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (first.startsWith(u"--rss-child="))
        return runMemoryChild(first.mid(12));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
