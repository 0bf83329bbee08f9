// Scanner Intelligence. The Signal Replay chart over a week of 5-minute readings (2,016 rows) at
// 1400 x 600: the base layer painted whole (target under 8 ms), and the selected point painted over
// the kept base as a pointer moves (under 1 ms). Each case keeps to its own functions.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

#include <QDateTime>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>

#include "chart/base/text_metrics_cache.h"
#include "foundation/settings/theme_tokens.h"
#include "panels/scanner/painters/breakout_level_chart_painter.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {

// The replay chart's scene: readings with 20-reading levels, confidences, runs of breakout
// stages and early warnings, and 24 trades, as the scanner's answer carries them.
struct ReplayScene
{
    BreakoutChartInputs inputs;
    QSizeF size{1400, 600};
};

ReplayScene replayScene(int count)
{
    const QStringList stages{u"WATCH"_s, u"BREAKOUT"_s, u"BREAKOUT"_s, u"CONFIRMED"_s, u"FAILED"_s};
    const QDateTime start(QDate(2024, 5, 1), QTime(0, 0), Qt::UTC);
    QJsonArray rows;
    std::vector<double> closes;
    double price = 64000;
    quint32 seed = 20240501;
    for (int i = 0; i < count; ++i) {
        seed = seed * 1664525u + 1013904223u;
        price = std::max(1000.0, price + (double(seed % 2001) - 1000.0) / 10.0 + std::sin(i / 40.0) * 25.0);
        closes.push_back(price);
        const auto window = closes.end() - std::min<std::ptrdiff_t>(20, std::ssize(closes));
        QJsonObject row{{u"price"_s, price},
                        {u"support_level"_s, *std::min_element(window, closes.end())},
                        {u"resistance_level"_s, *std::max_element(window, closes.end())},
                        {u"confidence_score"_s, 40 + int(seed % 61)},
                        {u"timestamp"_s, start.addSecs(qint64(i) * 300).toString(Qt::ISODate)}};
        // A stage holds for a run of 6 readings, every 30 readings; a warning comes between.
        if (i % 30 < 6) {
            row.insert(u"breakout_status"_s, stages[(i / 30) % stages.size()]);
            row.insert(u"breakout_direction"_s, (i / 30) % 2 ? u"SHORT"_s : u"LONG"_s);
        } else if (i % 30 == 15) {
            row.insert(u"early_warning_direction"_s, (i / 15) % 2 ? u"LONG"_s : u"SHORT"_s);
        }
        rows.append(row);
    }
    QJsonArray trades;
    for (int t = 0; t < 24; ++t) {
        const int at = (t * count) / 24;
        trades.append(QJsonObject{{u"entry_time"_s, start.addSecs(qint64(at) * 300).toString(Qt::ISODate)},
                                  {u"entry_price"_s, closes[std::size_t(at)]},
                                  {u"direction"_s, t % 2 ? u"SHORT"_s : u"LONG"_s}});
    }
    std::vector<double> positions;
    for (int i = 0; i < count; ++i)
        positions.push_back(double(i) / (count - 1));

    ReplayScene scene;
    scene.inputs.textSize = 12;
    scene.inputs.rows = replayRowsOf(rows);
    scene.inputs.positions = std::make_shared<const std::vector<double>>(std::move(positions));
    scene.inputs.trades = tradeOutcomeRowsOf(trades);
    scene.inputs.selectedIndex = count - 1;
    scene.inputs.colorScheme = darkTheme();
    scene.inputs.gridColor = darkTheme().outlineVariant;
    scene.inputs.labelColor = darkTheme().onSurfaceVariant;
    return scene;
}

QImage layerImage(QSizeF size)
{
    return QImage(size.toSize(), QImage::Format_ARGB32_Premultiplied);
}

// The base layer as a view paints it into its kept image after new rows: cleared, then painted whole.
void replayChartPaintBase(benchmark::State &state)
{
    const ReplayScene scene = replayScene(int(state.range(0)));
    const BreakoutLevelChartPainter chart(scene.inputs);
    TextMetricsCache texts;
    QImage base = layerImage(scene.size);
    for (auto _ : state) {
        base.fill(Qt::transparent);
        QPainter painter(&base);
        chart.paintBase(painter, scene.size, texts);
        painter.end();
        benchmark::DoNotOptimize(base.constBits());
    }
    state.counters["target_ms"] = 8;
}
BENCHMARK(replayChartPaintBase)->Arg(2016)->Unit(benchmark::kMillisecond);

// A pointer move: the selected point walks across the rows. With withBase the frame first takes
// the kept base image, as the view's paint does; without it only the selection is timed.
void replayChartPaintSelection(benchmark::State &state)
{
    const bool withBase = state.range(0) != 0;
    ReplayScene scene = replayScene(2016);
    TextMetricsCache texts;
    QImage base = layerImage(scene.size);
    base.fill(Qt::transparent);
    {
        QPainter painter(&base);
        BreakoutLevelChartPainter(scene.inputs).paintBase(painter, scene.size, texts);
    }
    QImage frame = layerImage(scene.size);
    frame.fill(Qt::black);
    int selected = 0;
    for (auto _ : state) {
        scene.inputs.selectedIndex = selected;
        selected = (selected + 37) % 2016;
        const BreakoutLevelChartPainter chart(scene.inputs);
        QPainter painter(&frame);
        if (withBase)
            painter.drawImage(0, 0, base);
        chart.paintSelection(painter, scene.size);
        painter.end();
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.counters["target_ms"] = 1;
}
BENCHMARK(replayChartPaintSelection)->ArgName("withBase")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
