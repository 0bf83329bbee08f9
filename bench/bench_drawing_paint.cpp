// The drawings on a 1400 x 800 price pane: 250 drawings of every tool over 1,000 hourly candles.
// A pan frame converts and paints the finished drawings again (the base layer); a pointer move
// repaints the overlay alone (a range being dragged out, with its label) over the cached base.
// Targets: a pan frame under 6 ms, a pointer move under 1 ms.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "chart/base/chart_model.h"
#include "chart/base/chart_pane.h"
#include "chart/base/text_metrics_cache.h"
#include "chart/base/view_transform.h"
#include "chart/base/view_transform_controller.h"
#include "chart/drawings/chart_coordinate_mapper.h"
#include "chart/drawings/drawings_pane_view.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {

// Measures three costs of drawings on a price pane: a whole pan frame, the conversion alone, and a
// pointer move. Each benchmark builds its own Scene, whose base view holds the finished drawings.
// The pan benchmarks change the scene's transform before each frame; the pointer one leaves it
// still, paints the base once into an image and feeds new input to the overlay alone.
constexpr int kCandles = 1000;
constexpr double kT0 = 1.7e12;
constexpr double kHour = 3'600'000;
const QSize kPane(1400, 800);

// The index may be fractional: 700.1 gives a time six minutes after candle 700.
DrawingPoint at(double index, double price)
{
    return {kT0 + index * kHour, price};
}

// 250 drawings of the thirteen tools, spread over the last 300 candles (the visible window).
QList<ChartDrawing> mixedDrawings()
{
    const DrawingTool tools[] = {DrawingTool::Text, DrawingTool::Pen, DrawingTool::Horizontal, DrawingTool::Channel,
                                 DrawingTool::Triangle, DrawingTool::Fibonacci, DrawingTool::LongPosition,
                                 DrawingTool::ShortPosition, DrawingTool::DatePriceRange, DrawingTool::PriceRange,
                                 DrawingTool::DateRange, DrawingTool::AngleRuler, DrawingTool::Measure};
    QList<ChartDrawing> drawings;
    for (int i = 0; i < 250; ++i) {
        const DrawingTool tool = tools[i % 13];
        // x runs from 700 to 989, so the widest shape, eight candles, still ends by 997. 37 and
        // 290 share no factor, so all 250 drawings start on different candles. For i = 8, x = 700
        // + 296 % 290 = 706.
        const double x = 700 + (i * 37) % 290;
        // With the offsets below, prices stay between 93 and 106, inside the 90 to 110 that Scene
        // sets. For i = 8, p = 95 + 104 % 10 = 99.
        const double p = 95 + (i * 13) % 10;
        QList<DrawingPoint> points;
        switch (tool) {
        case DrawingTool::Text:
        case DrawingTool::Horizontal:
            points = {at(x, p)};
            break;
        case DrawingTool::Pen:
            for (int k = 0; k < 60; ++k)
                points.append(at(x + k * 0.1, p + std::sin(k / 5.0)));
            break;
        case DrawingTool::LongPosition:
            points = {at(x, p), at(x + 8, p + 2), at(x, p - 1)};
            break;
        case DrawingTool::ShortPosition:
            points = {at(x, p), at(x + 8, p - 2), at(x, p + 1)};
            break;
        case DrawingTool::Channel:
        case DrawingTool::Triangle:
            points = {at(x, p), at(x + 6, p + 2), at(x + 3, p - 1)};
            break;
        default:
            points = {at(x, p), at(x + 7, p + 2)};
            break;
        }
        drawings.append(newChartDrawing({.id = QString::number(i), .tool = tool, .points = points,
                                         .color = 0xff26a69a, .text = u"Level to watch"_s}));
    }
    return drawings;
}

// Members are built in the order written: the model needs the transform, and pane refers to a pane
// the model has added.
struct Scene
{
    ViewTransformController transform;
    ChartModel model{transform};
    ChartPane &pane = model.addPane(u"price"_s);
    DrawingsPaneView *base = nullptr;
    DrawingsPaneView *overlay = nullptr;
    QList<double> times;

    Scene()
    {
        for (int i = 0; i < kCandles; ++i)
            times.append(kT0 + i * kHour);
        model.setTimeAxis(kCandles, -0.6, kCandles - 0.4);
        PaneGeometry geometry;
        geometry.size = QSizeF(kPane);
        pane.setGeometry(geometry);
        pane.setValueRange(90, 110);
        base = &pane.addView<DrawingsPaneView>(PaneLayer::Base, 9);
        overlay = &pane.addView<DrawingsPaneView>(PaneLayer::Overlay, 9);
        DrawingsPainterInput in;
        in.drawings = mixedDrawings();
        // The overlay gets no input here; BM_PointerMove supplies it.
        base->setInput(in, times);
        // The last 300 candles fill the pane.
        setPan(0);
    }

    void setPan(double dx)
    {
        // The offset holds the right edge in place under the zoom: 1400 * 3.333 - 3266.7 = 1400 at
        // dx = 0. A positive dx slides the candles right and uncovers earlier ones.
        const double zoom = kCandles / 300.0;
        transform.setValue(ViewTransform::uniform(zoom, -kPane.width() * (zoom - 1) + dx));
    }
};

void BM_PanFrame(benchmark::State &state)
{
    Scene scene;
    QImage image(kPane, QImage::Format_ARGB32_Premultiplied);
    // The pan's first frame paints every drawing; the frames measured follow it.
    {
        // The inner scope ends this painter before the loop opens others on the same image, since
        // a paint device takes one painter at a time.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        scene.pane.paint(PaneLayer::Base, painter, 1.0);
    }
    double dx = 0;
    for (auto _ : state) {
        // dx climbs by 3 to 201 and returns to 0: 67 steps of 3 pixels, then one jump of 201.
        dx = dx > 200 ? 0 : dx + 3;
        scene.setPan(dx);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        scene.pane.paint(PaneLayer::Base, painter, 1.0);
    }
    state.counters["painted"] = static_cast<double>(scene.base->renderData().paintedIds.size());
    // Frames painted whole and frames shifted from the kept layer.
    state.counters["full"] = scene.base->scrollCache().fullPaints();
    state.counters["shifted"] = scene.base->scrollCache().shiftedPaints();
}

// The render data alone, without painting: what a pan costs before the raster work.
void BM_PanRenderData(benchmark::State &state)
{
    Scene scene;
    DrawingsPainterInput in;
    in.drawings = mixedDrawings();
    // One cache serves the whole loop, so text measured in one frame can be reused in the next.
    TextMetricsCache texts;
    double dx = 0;
    for (auto _ : state) {
        dx = dx > 200 ? 0 : dx + 3;
        scene.setPan(dx);
        const PaneContext context = scene.pane.context(1.0);
        benchmark::DoNotOptimize(buildDrawingsRenderData(in, drawingMapperOf(context, scene.times), &texts));
    }
}

void BM_PointerMove(benchmark::State &state)
{
    Scene scene;
    QImage base(kPane, QImage::Format_ARGB32_Premultiplied);
    // The white must be opaque: drawing this image then replaces every pixel of the frame, which
    // is created without a fill.
    base.fill(Qt::white);
    {
        QPainter painter(&base);
        scene.pane.paint(PaneLayer::Base, painter, 1.0);
    }
    // Read after the base is painted, so the setup's conversions are not held against the pointer
    // moves.
    const int baseConversions = scene.base->conversions();
    QImage frame(kPane, QImage::Format_ARGB32_Premultiplied);
    DrawingsPainterInput in;
    in.activeTool = DrawingTool::DatePriceRange;
    double x = 900;
    for (auto _ : state) {
        // A step of 0.2 candles is about 0.93 pixels, at 1400 / 300 pixels a candle.
        x = x > 990 ? 900 : x + 0.2;
        in.placementPoints = {at(880, 98), at(x, 103)};
        scene.overlay->setInput(in, scene.times);
        QPainter painter(&frame);
        painter.drawImage(0, 0, base);
        scene.pane.paint(PaneLayer::Overlay, painter, 1.0);
    }
    // A pointer move must leave the base view alone; one more conversion there makes the run
    // report an error instead of a time.
    if (scene.base->conversions() != baseConversions)
        state.SkipWithError("a pointer move converted the finished drawings");
}

} // namespace

BENCHMARK(BM_PanFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PanRenderData)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PointerMove)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // Must come before the application object, which picks its platform plugin while it is
    // constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // VANTOREL_BENCH_SNAPSHOT=file.png saves the scene's base layer over white, to compare paints by eye.
    if (const QString path = qEnvironmentVariable("VANTOREL_BENCH_SNAPSHOT"); !path.isEmpty()) {
        Scene scene;
        QImage image(kPane, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        scene.pane.paint(PaneLayer::Base, painter, 1.0);
        // Ended by hand because the painter is still in scope when the image is saved.
        painter.end();
        image.save(path);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
