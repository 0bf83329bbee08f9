// Scanner Signals with 500 coins, offscreen at pixel ratio 1:
// - ordering and totals of an answer's rows for a trend sort (target under 1 ms), and the whole
//   display worked out from the answer, reading included;
// - rebuilding the bar chart's series, captions and tooltips (under 10 ms);
// - a scroll frame of the bar chart, 40 px sideways (under 4 ms);
// - a scroll frame of the ranked list, 40 px down (under 4 ms);
// - a tooltip move onto another bar, with its frame (under 1 ms).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QScrollBar>
#include <QStandardPaths>

#include "chart/base/chart_pane_widget.h"
#include "chart/base/stacked_bar_pane_view.h"
#include "foundation/settings/theme_apply.h"
#include "panels/scanner/signals/scanner_signals_bar_chart.h"
#include "panels/scanner/signals/scanner_signals_ranked_list.h"
#include "panels/scanner/signals/scanner_signals_state.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// Row count shared by each case here, since rowsOf() and the two answer cases pass it to
// answerOf().
constexpr int kCoins = 500;

// Builds the JSON answer from a fixed seed, so each call with the same count returns identical
// data and runs stay comparable. The draws feed one sequence, so adding, removing or moving a
// next() call changes the values that follow it.
QJsonObject answerOf(int coins)
{
    QJsonArray rows;
    QJsonArray symbols;
    quint32 seed = 20260101;
    // Unsigned arithmetic wraps at 32 bits by definition. The shift drops the low 8 bits, which
    // repeat with short periods in a generator of this kind. The result lies in 0 to range - 1,
    // and range must be above zero because it is the divisor.
    const auto next = [&seed](int range) {
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % quint32(range));
    };
    for (int i = 0; i < coins; ++i) {
        const QString symbol = u"COIN%1USDT"_s.arg(i);
        const int bullish = next(40);
        const int bearish = next(40);
        const int neutral = next(20);
        // A tie counts as BEARISH: 12 against 12 fails the strict comparison. sample_count is the
        // sum of the three counts, so it runs from 0 to 39 + 39 + 19 = 97. The confidence score
        // runs from 40.0 to 99.9.
        rows.append(QJsonObject{{u"symbol"_s, symbol},
                                {u"trend"_s, bullish > bearish ? u"BULLISH"_s : u"BEARISH"_s},
                                {u"bullish_count"_s, bullish},
                                {u"bearish_count"_s, bearish},
                                {u"neutral_count"_s, neutral},
                                {u"sample_count"_s, bullish + bearish + neutral},
                                {u"early_warning_long_count"_s, next(5)},
                                {u"early_warning_short_count"_s, next(5)},
                                {u"timeframe_count"_s, 10},
                                {u"confidence_score"_s, 40 + next(600) / 10.0},
                                {u"price"_s, 0.5 + next(100000) / 7.0}});
        symbols.append(symbol);
    }
    return {{u"symbol"_s, u"ALL"_s}, {u"data"_s, rows}, {u"available_symbols"_s, symbols},
            {u"last_updated"_s, u"2026-01-01 00:00:00"_s}};
}

// Goes through the full display path, so the rows come back as the display gives them for that
// sort; orderingAndTotals() instead starts from scannerSignalRowsOf() and orders them itself.
QList<ScannerSignalRow> rowsOf(const QString &sort)
{
    ScannerSignalsFields fields;
    fields.data = answerOf(kCoins);
    fields.sort = sort;
    return scannerSignalsDisplayOf(fields).rows;
}

void orderingAndTotals(benchmark::State &state)
{
    // Read once outside the loop, which keeps the JSON reading out of the timing.
    const QList<ScannerSignalRow> rows = scannerSignalRowsOf(answerOf(kCoins));
    qint64 mixed = 0;
    for (auto _ : state) {
        const QList<ScannerSignalRow> ordered = orderScannerSignals(rows, u"MIXED"_s);
        mixed += scannerSignalTotals(ordered).mixed;
        benchmark::DoNotOptimize(ordered.constData());
    }
    // Using the sum keeps the compiler from dropping the totals call as dead work.
    benchmark::DoNotOptimize(mixed);
    // Only reported next to the measured time; the benchmark does not fail when the target is
    // exceeded.
    state.counters["target_ms"] = 1;
}
BENCHMARK(orderingAndTotals)->Unit(benchmark::kMillisecond);

void displayFromTheAnswer(benchmark::State &state)
{
    ScannerSignalsFields fields;
    fields.data = answerOf(kCoins);
    fields.sort = u"BULLISH"_s;
    for (auto _ : state) {
        const ScannerSignalsDisplay display = scannerSignalsDisplayOf(fields);
        benchmark::DoNotOptimize(display.rows.constData());
    }
}
BENCHMARK(displayFromTheAnswer)->Unit(benchmark::kMillisecond);

// Shared by the chart cases. Showing the chart, setting its rows and draining the event queue
// happen in the constructor, before a case enters its timed loop.
struct Chart
{
    Chart()
    {
        chart.resize(1400, 600);
        chart.show();
        chart.setRows(rowsOf(u"ALL"_s), u"ALL"_s);
        QCoreApplication::processEvents();
    }
    ScannerSignalsBarChart chart;
};

void barSeriesRebuild(benchmark::State &state)
{
    Chart scene;
    // Both lists are prepared up front, so the loop times setRows() alone. Alternating them hands
    // the chart a different sort each time, starting with BULLISH.
    const QList<ScannerSignalRow> bullish = rowsOf(u"BULLISH"_s);
    const QList<ScannerSignalRow> bearish = rowsOf(u"BEARISH"_s);
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        scene.chart.setRows(flip ? bullish : bearish, flip ? u"BULLISH"_s : u"BEARISH"_s);
    }
    state.counters["target_ms"] = 10;
}
BENCHMARK(barSeriesRebuild)->Unit(benchmark::kMillisecond);

void barScrollFrame(benchmark::State &state)
{
    Chart scene;
    ChartPaneWidget *pane = scene.chart.paneWidget();
    QImage frame(pane->size(), QImage::Format_ARGB32_Premultiplied);
    QScrollBar *bar = scene.chart.horizontalScrollBar();
    int offset = 0;
    for (auto _ : state) {
        // Goes back to 0 when the next step would pass the end: with a maximum of 100 the offsets
        // run 40, 80, 0. With a maximum below 40 the offset stays at 0.
        offset = offset + 40 > bar->maximum() ? 0 : offset + 40;
        bar->setValue(offset);
        pane->render(&frame);
    }
    state.counters["chart_width"] = scene.chart.chart()->width();
    // A plain counter is reported as set, not divided by the iterations, so compare it with the
    // iteration count.
    state.counters["base_paints"] = pane->baseRepaints();
    state.counters["target_ms"] = 4;
}
BENCHMARK(barScrollFrame)->Unit(benchmark::kMillisecond);

void rankedListScrollFrame(benchmark::State &state)
{
    ScannerSignalsRankedList list;
    list.resize(1400, 600);
    list.show();
    list.setRows(rowsOf(u"MIXED"_s));
    QCoreApplication::processEvents();
    // A scroll area paints its content on the viewport, so the image takes the viewport's size,
    // and it is taken after the events have settled the layout.
    QImage frame(list.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    QScrollBar *bar = list.verticalScrollBar();
    int offset = 0;
    for (auto _ : state) {
        offset = offset + 40 > bar->maximum() ? 0 : offset + 40;
        bar->setValue(offset);
        list.viewport()->render(&frame);
    }
    state.counters["target_ms"] = 4;
}
BENCHMARK(rankedListScrollFrame)->Unit(benchmark::kMillisecond);

void tooltipMove(benchmark::State &state)
{
    Chart scene;
    ChartPaneWidget *pane = scene.chart.paneWidget();
    QImage frame(pane->size(), QImage::Format_ARGB32_Premultiplied);
    // Paints one frame before timing, so the first iteration does not carry the cost of the
    // initial painting.
    pane->render(&frame);
    // Two bars on screen, one after the other.
    const QRectF first = scene.chart.bars().itemRect(u"3"_s).value_or(QRectF());
    const QRectF second = scene.chart.bars().itemRect(u"4"_s).value_or(QRectF());
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        // Alternating the two bars makes each iteration a move to the other one; repeating one
        // point would not measure a change of tooltip.
        scene.chart.pointAt((flip ? first : second).center());
        pane->render(&frame);
    }
    state.counters["base_paints"] = pane->baseRepaints();
    state.counters["target_ms"] = 1;
}
BENCHMARK(tooltipMove)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Must come before QApplication, which picks its platform plugin while it is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Redirects the standard paths to test locations, away from the user's own settings.
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    applyTheme(ThemeMode::Dark);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
