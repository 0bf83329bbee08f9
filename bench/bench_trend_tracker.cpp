// Trend Tracker with 500 coins, offscreen at pixel ratio 1: the filter and chip counts (target
// under 1 ms), the Coins list rebuilt for a new payload (under 30 ms), a hover move onto another
// reading (under 2 ms), one scroll frame and a full repaint of the list (under 4 ms), and the
// loaded panel's resident memory above a bare program (under 40 MiB). main() also serves the
// memory probe's child processes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QScrollBar>
#include <QStandardPaths>

#include "foundation/settings/theme_apply.h"
#include "panels/trends/tracker/trend_coins_list.h"
#include "panels/trends/tracker/trend_row_card.h"
#include "panels/trends/tracker/trend_tracker_rows.h"
#include "trend_panel_fixture.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
constexpr int kCoins = 500;

// Without a running event loop, deferred deletes wait; the program's loop would run them.
void settle()
{
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void filterAndCounts(benchmark::State &state)
{
    const QList<QJsonObject> rows = trendTrackerRows(test::trendPayload(kCoins));
    const TrendRowFilters filters{.direction = u"LONG"_s, .status = u"strong"_s, .changedWithin = 60};
    for (auto _ : state) {
        benchmark::DoNotOptimize(visibleTrendRows(rows, filters));
        benchmark::DoNotOptimize(countTrendRowsByField(rows, u"status"_s, filters, false, true));
        benchmark::DoNotOptimize(countTrendRowsByField(rows, u"lifecycle"_s, filters, true, false));
    }
    state.counters["target_ms"] = 1;
}
BENCHMARK(filterAndCounts)->Unit(benchmark::kMillisecond);

struct CoinsScene
{
    test::TrendPanelFixture fixture;
    TrendTrackerPanel *panel = nullptr;
    QJsonObject payload = test::trendPayload(kCoins);

    CoinsScene()
    {
        panel = &fixture.open({1400, 900});
        panel->controller().chooseView(u"coins"_s);
        panel->controller().replacePayload(payload);
        settle();
    }
};

void coinsRebuild(benchmark::State &state)
{
    CoinsScene scene;
    for (auto _ : state) {
        // A new payload: every card is made anew, then laid out.
        scene.panel->controller().replacePayload(scene.payload);
        QCoreApplication::processEvents();
    }
    state.counters["target_ms"] = 30;
}
BENCHMARK(coinsRebuild)->Unit(benchmark::kMillisecond);

void hoverMove(benchmark::State &state)
{
    CoinsScene scene;
    TrendSparkline *spark = scene.panel->coins()->cardFor(u"C002USDT"_s)->sparkline();
    const int step = spark->width() / 23;
    int reading = 5;
    for (auto _ : state) {
        reading = reading == 5 ? 6 : 5;
        const QPointF at(reading * step, spark->height() / 2.0);
        QMouseEvent move(QEvent::MouseMove, at, spark->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(spark, &move);
        QCoreApplication::processEvents(); // the marker's and the card's repaint
    }
    state.counters["target_ms"] = 2;
}
BENCHMARK(hoverMove)->Unit(benchmark::kMillisecond);

// One wheel step as the window sees it: the list moves, cards come and go at the edges, and the
// window's backing store repaints what changed.
void scrollFrame(benchmark::State &state)
{
    CoinsScene scene;
    TrendCoinsList *coins = scene.panel->coins();
    int offset = 0;
    for (auto _ : state) {
        offset = (offset + 40) % 4000;
        coins->verticalScrollBar()->setValue(offset);
        QCoreApplication::processEvents();
    }
    state.counters["target_ms"] = 4;
}
BENCHMARK(scrollFrame)->Unit(benchmark::kMillisecond);

// The worst case of a frame: every visible card painted again into an image.
void viewportRepaint(benchmark::State &state)
{
    CoinsScene scene;
    TrendCoinsList *coins = scene.panel->coins();
    coins->verticalScrollBar()->setValue(1200);
    settle();
    QImage frame(coins->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&frame);
        coins->viewport()->render(&painter);
    }
    state.counters["target_ms"] = 4;
}
BENCHMARK(viewportRepaint)->Unit(benchmark::kMillisecond);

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

double childResidentMiB(const QString &mode)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {u"--rss-child="_s + mode});
    child.waitForFinished(120000);
    return child.readAllStandardOutput().trimmed().toDouble() / 1024.0;
}

// The panel holding 500 coins, shown on Summary and then scrolled through Coins, against the
// same application showing one label window.
void panelMemory(benchmark::State &state)
{
    double bare = 0;
    double panel = 0;
    for (auto _ : state) {
        bare = childResidentMiB(u"bare"_s);
        panel = childResidentMiB(u"panel"_s);
    }
    state.counters["bare_MiB"] = bare;
    state.counters["panel_MiB"] = panel;
    state.counters["above_bare_MiB"] = panel - bare;
    state.counters["target_MiB"] = 40;
}
BENCHMARK(panelMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

int runMemoryChild(const QString &mode)
{
    QLabel bare(u"Vantorel"_s);
    bare.resize(1400, 900);
    bare.show();
    settle();
    if (mode == u"panel") {
        CoinsScene scene;
        scene.panel->controller().chooseView(u"summary"_s);
        settle();
        scene.panel->controller().chooseView(u"coins"_s);
        for (int offset = 0; offset < 20000; offset += 600) {
            scene.panel->coins()->verticalScrollBar()->setValue(offset);
            settle();
        }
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
    if (first.startsWith(u"--rss-child="))
        return runMemoryChild(first.mid(12));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
