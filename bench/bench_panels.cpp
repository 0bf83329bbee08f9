// Indicator sub-panels under one shared transform on the 100,000 candles of
// ../shared/bench-data/candles-100k.csv, 150 candles visible, 1400 px wide, painted offscreen as
// the pane widget paints them: the base layer into a kept image when it is stale, the overlay over
// it every frame. Two stacks: the three panels of a usual chart (volume, MACD, RSI at their own
// heights; a crosshair move under 1 ms, a pan step under 2 ms) and all nine candle panels (volume,
// MACD, RSI, StochRSI, KDJ, DMI, OBV, BRAR, AO, each 148 px; under 2 and 10 ms).
#include <benchmark/benchmark.h>

#include <vector>

#include <QGuiApplication>
#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QPainter>

#include "bench_candles.h"
#include "chart/base/chart_model.h"
#include "chart/base/chart_pane.h"
#include "chart/base/crosshair_model.h"
#include "chart/base/view_transform_controller.h"
#include "chart/indicators/indicator_panel_chart.h"
#include "chart/indicators/indicator_result_cache.h"
#include "chart/indicators/panels/panel_build_inputs.h"
#include "chart/price_pane_rules.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {

constexpr int kVisible = 150;
constexpr double kWidth = 1400;

struct Stack
{
    QStringList panels;
    std::vector<double> heights;
    double crosshairTargetMs = 0;
    double panTargetMs = 0;
};

const Stack kThree{{u"volume"_s, u"macd"_s, u"rsi"_s}, {132, 156, 148}, 1, 2};
const Stack kNine{{u"volume"_s, u"macd"_s, u"rsi"_s, u"stochrsi"_s, u"kdj"_s, u"dmi"_s, u"obv"_s, u"brar"_s, u"ao"_s},
                  std::vector<double>(9, 148.0),
                  2,
                  10};

QList<QJsonObject> benchRows()
{
    return bench::candleRows(bench::readBenchCandles(VANTOREL_BENCH_CANDLES));
}

ChartTheme benchTheme()
{
    ChartTheme theme;
    theme.outlineVariant = QColor(120, 120, 120);
    theme.onSurface = QColor(230, 230, 230);
    theme.onSurfaceVariant = QColor(180, 180, 180);
    theme.primary = QColor(80, 120, 220);
    theme.onPrimary = Qt::white;
    theme.surface = QColor(20, 20, 24);
    theme.rising = QColor(0x4C, 0xAF, 0x50);
    theme.falling = QColor(0xEF, 0x53, 0x50);
    theme.generation = 1;
    return theme;
}

// The chart with its panels, as the screen keeps them.
struct PanelsScene
{
    PanelsScene(const Stack &stack, QList<QJsonObject> candles) : panels(stack.panels), rows(std::move(candles))
    {
        count = static_cast<int>(rows.size());
        model.setTheme(benchTheme());
        model.setTimeAxis(count, -0.6, count - 0.4);
        frame.wide = true;
        frame.screen = QSizeF(kWidth, 900);
        frame.theme = model.theme();
        frame.timestampAt = [this](int i) { return rows.at(i).value(u"timestamp"_s).toString(); };
        for (int p = 0; p < panels.size(); ++p) {
            const double height = stack.heights.at(std::size_t(p));
            ChartPane &pane = model.addPane(panels.at(p));
            pane.setGeometry(PaneGeometry{QSizeF(kWidth, height), 0, 0, 0, 0});
            panes.push_back(&pane);
            assemblers.push_back(std::make_unique<IndicatorPanelAssembler>(model, pane));
            bases.emplace_back(QSize(int(kWidth), int(height)), QImage::Format_ARGB32_Premultiplied);
        }
        screen = QImage(QSize(int(kWidth), 160), QImage::Format_ARGB32_Premultiplied);
        // Show the newest 150 candles.
        const double plot = kWidth - (frame.layout.priceAxisWidth + frame.layout.chartSidePadding);
        zoom = (count + 0.2) / (kVisible + 0.2);
        panTo(count - kVisible, plot);
    }

    void panTo(int first, double plot)
    {
        this->first = first;
        const double contentX = first / (count + 0.2) * plot;
        transform.setValue(ViewTransform::uniform(zoom, -contentX * zoom));
    }

    void build(std::optional<int> selected)
    {
        PanelBuildInputs in;
        in.cache = &cache;
        in.rows = &rows;
        in.count = count;
        in.window = IndexRange{first, std::min(count - 1, first + kVisible - 1)};
        in.readoutIndex = selected.value_or(in.window.last);
        in.rising = model.theme().rising;
        in.falling = model.theme().falling;
        in.onSurface = model.theme().onSurface;
        in.onSurfaceVariant = model.theme().onSurfaceVariant;
        in.barWidth = candleBodyWidth(count, false, true, kWidth, zoom);
        frame.barWidth = in.barWidth;
        frame.readoutIndex = in.readoutIndex;
        for (int p = 0; p < panels.size(); ++p) {
            frame.crosshairTime = p == panels.size() - 1;
            const std::optional<IndicatorPanelChart> chart = describeIndicatorPanel(panels.at(p), in);
            assemblers[std::size_t(p)]->sync(*chart, frame);
            // The readout is written on every build too.
            benchmark::DoNotOptimize(panelReadoutText(*chart, in.readoutIndex, Qt::white));
        }
    }

    // One frame of every pane: the base again only when it is stale, the overlay always.
    void paint()
    {
        for (std::size_t p = 0; p < panes.size(); ++p) {
            ChartPane &pane = *panes[p];
            if (pane.takePending() >= InvalidationLevel::Light) {
                bases[p].fill(Qt::transparent);
                QPainter painter(&bases[p]);
                pane.paint(PaneLayer::Base, painter, 1.0);
            }
            QPainter painter(&screen);
            painter.drawImage(0, 0, bases[p]);
            pane.paint(PaneLayer::Overlay, painter, 1.0);
        }
    }

    QStringList panels;
    QList<QJsonObject> rows;
    int count = 0;
    int first = 0;
    double zoom = 1;
    IndicatorResultCache cache;
    ViewTransformController transform;
    ChartModel model{transform};
    PanelChartFrame frame;
    std::vector<ChartPane *> panes;
    std::vector<std::unique_ptr<IndicatorPanelAssembler>> assemblers;
    std::vector<QImage> bases;
    QImage screen;
};

PanelsScene &scene(const Stack &stack)
{
    static const QList<QJsonObject> rows = benchRows();
    static PanelsScene three(kThree, rows);
    static PanelsScene nine(kNine, rows);
    return &stack == &kThree ? three : nine;
}

bool haveData(benchmark::State &state, const PanelsScene &s)
{
    if (s.count != 100'000) {
        state.SkipWithError("the benchmark candles could not be read");
        return false;
    }
    return true;
}

// The pointer moves over RSI: the crosshair candle and the pointer tag change, the build runs
// for the new readout, and only the overlays are painted.
void crosshairMove(benchmark::State &state, const Stack &stack)
{
    PanelsScene &s = scene(stack);
    if (!haveData(state, s))
        return;
    s.build(std::nullopt);
    s.paint();
    int step = 0;
    for (auto _ : state) {
        const int index = s.first + 10 + (step++ % (kVisible - 20));
        s.model.crosshair().setSelectedIndex(index);
        s.model.crosshair().setPointer(CrosshairPointer{u"rsi"_s, 50.0 + step % 20, 40.0 + step % 60});
        s.build(index);
        s.paint();
    }
    state.counters["target_ms"] = stack.crosshairTargetMs;
}
BENCHMARK_CAPTURE(crosshairMove, three_panels, kThree)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(crosshairMove, nine_panels, kNine)->Unit(benchmark::kMillisecond);

// A pan of five candles a frame: every panel's range and readout over the new window, the bases
// converted again and painted.
void panFrame(benchmark::State &state, const Stack &stack)
{
    PanelsScene &s = scene(stack);
    if (!haveData(state, s))
        return;
    s.model.crosshair().clear();
    const double plot = kWidth - (s.frame.layout.priceAxisWidth + s.frame.layout.chartSidePadding);
    int first = s.count - kVisible - 2000;
    s.panTo(first, plot);
    s.build(std::nullopt);
    s.paint();
    for (auto _ : state) {
        first += 5;
        if (first > s.count - kVisible)
            first = s.count - kVisible - 2000;
        s.panTo(first, plot);
        s.build(std::nullopt);
        s.paint();
    }
    state.counters["target_ms"] = stack.panTargetMs;
}
BENCHMARK_CAPTURE(panFrame, three_panels, kThree)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(panFrame, nine_panels, kNine)->Unit(benchmark::kMillisecond);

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
