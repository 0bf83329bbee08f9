// Scanner Intelligence views. Each view's cases keep to their own functions; main is shared.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include <QApplication>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QMouseEvent>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimeZone>

#include "dashboard/selection/scanner_symbol_selection.h"
#include "foundation/session/activity_tracker.h"
#include "foundation/session/session_store.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/settings/secure_store.h"
#include "foundation/settings/theme_apply.h"
#include "panels/scanner/intelligence/intelligence_view_body.h"
#include "panels/scanner/intelligence/replay/replay_chart_area.h"
#include "panels/scanner/intelligence/replay/replay_pointer.h"
#include "panels/scanner/intelligence/replay/signal_replay_view.h"
#include "panels/scanner/intelligence/scanner_intelligence_panel.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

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
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
