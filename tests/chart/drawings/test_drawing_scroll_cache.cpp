#include <cmath>

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QTest>

#include "chart/base/chart_model.h"
#include "chart/base/chart_pane.h"
#include "chart/base/view_transform.h"
#include "chart/base/view_transform_controller.h"
#include "chart/drawings/drawings_pane_view.h"
#include "chart/drawings/fibonacci_settings.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {

constexpr int kCandles = 200;
constexpr double kT0 = 1.7e12;
constexpr double kHour = 3'600'000;
const QSize kPane(1000, 500);
// Qt's quick path for a thin line with flat ends cuts it to the clip and rounds the cut ends
// again, so a line run out through a side edge comes out up to this many levels apart at its
// antialiased edge from one clip or pan to the next, two full paints included. Anything left
// stale or missed differs by far more.
constexpr int kAntialiasing = 6;

DrawingPoint at(double index, double price)
{
    return {kT0 + index * kHour, price};
}

ChartDrawing drawing(int id, DrawingTool tool, QList<DrawingPoint> points, std::optional<FibonacciSettings> fib = {})
{
    return newChartDrawing({.id = QString::number(id), .tool = tool, .points = std::move(points), .color = 0xff26a69a,
                            .text = u"Level to watch"_s, .fib = std::move(fib)});
}

// A drawing of every tool over the last 100 candles (10 px each), and some run out past both edges
// or held there: extended lines, level labels and price tags at the left edge, dashes cut by an
// edge, labels and a text box pushed back inside, a selected drawing's handles.
QList<ChartDrawing> drawings()
{
    // Each tool's points as candle and price offsets from where the drawing starts.
    using Offsets = QList<QPointF>;
    const QList<std::pair<DrawingTool, Offsets>> tools{
        {DrawingTool::Text, {{0, 0}}},
        {DrawingTool::Pen, {}},
        {DrawingTool::Horizontal, {{0, 0}}},
        {DrawingTool::Channel, {{0, 0}, {6, 2}, {3, -1}}},
        {DrawingTool::Triangle, {{0, 0}, {6, 2}, {3, -1}}},
        {DrawingTool::Fibonacci, {{0, 0}, {7, 2}}},
        {DrawingTool::LongPosition, {{0, 0}, {8, 2}, {0, -1}}},
        {DrawingTool::ShortPosition, {{0, 0}, {8, -2}, {0, 1}}},
        {DrawingTool::DatePriceRange, {{0, 0}, {7, 2}}},
        {DrawingTool::PriceRange, {{0, 0}, {7, 2}}},
        {DrawingTool::DateRange, {{0, 0}, {7, 2}}},
        {DrawingTool::AngleRuler, {{0, 0}, {7, 2}}},
        {DrawingTool::Measure, {{0, 0}, {7, 2}}},
    };
    QList<ChartDrawing> list;
    for (int i = 0; i < 26; ++i) {
        const auto &[tool, offsets] = tools[i % tools.size()];
        const QPointF start(100 + (i * 37) % 98, 95 + (i * 13) % 10);
        QList<DrawingPoint> points;
        for (const QPointF &o : offsets)
            points.append(at(start.x() + o.x(), start.y() + o.y()));
        for (int k = 0; tool == DrawingTool::Pen && k < 20; ++k)
            points.append(at(start.x() + k * 0.2, start.y() + std::sin(k / 3.0)));
        list.append(drawing(i, tool, points));
    }
    FibonacciSettingsFields dashed;
    dashed.style = FibLineStyle::Dashed;
    dashed.background = true;
    dashed.extendLeft = false;
    dashed.right = true;
    int id = 100;
    // Across the left edge at the start: a dashed Fibonacci with its background, a ruler whose
    // dashes start at the edge, a steep channel, a measure and a pill held inside.
    list.append(drawing(id++, DrawingTool::Fibonacci, {at(97, 96), at(112, 104)}, FibonacciSettings(dashed)));
    list.append(drawing(id++, DrawingTool::AngleRuler, {at(98, 99), at(106, 103)}));
    list.append(drawing(id++, DrawingTool::Channel, {at(99, 92), at(101, 108), at(103, 94)}));
    list.append(drawing(id++, DrawingTool::Measure, {at(96, 93), at(104, 97)}));
    list.append(drawing(id++, DrawingTool::DatePriceRange, {at(99, 106), at(101, 107)}));
    // And across the right one.
    list.append(drawing(id++, DrawingTool::Channel, {at(190, 108), at(199, 92), at(195, 100)}));
    list.append(drawing(id++, DrawingTool::Text, {at(198, 101)}));
    list.append(drawing(id++, DrawingTool::PriceRange, {at(197, 93), at(201, 95)}));
    // Labels held a pixel or two past an edge, so that most runs take one free and back: pills
    // pushed back inside at either edge and level labels where the edge cuts the levels.
    list.append(drawing(id++, DrawingTool::PriceRange, {at(103.4, 101), at(104.4, 102.5)}));
    list.append(drawing(id++, DrawingTool::PriceRange, {at(194.71, 101), at(195.71, 102.5)}));
    FibonacciSettingsFields cut;
    cut.extendLeft = false;
    list.append(drawing(id++, DrawingTool::Fibonacci, {at(99.35, 96), at(107.35, 99)}, FibonacciSettings(cut)));
    return list;
}

struct Scene
{
    ViewTransformController transform;
    ChartModel model{transform};
    ChartPane &pane = model.addPane(u"price"_s);
    DrawingsPaneView *view = nullptr;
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
        view = &pane.addView<DrawingsPaneView>(PaneLayer::Base, 9);
        DrawingsPainterInput in;
        in.drawings = drawings();
        in.selectedDrawingId = u"102"_s;
        view->setInput(in, times);
    }

    void setPan(double dx)
    {
        const double zoom = 2;
        transform.setValue(ViewTransform::uniform(zoom, -kPane.width() * (zoom - 1) + dx));
    }

    // The layer alone, over nothing: the image holds exactly what the view painted.
    QImage paint(double dpr)
    {
        QImage image((QSizeF(kPane) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        pane.paint(PaneLayer::Base, painter, dpr);
        return image;
    }
};

// Whether each drawing's labels are held at an edge, in paint order.
using HeldLabels = QHash<QString, QList<bool>>;

HeldLabels heldLabels(const DrawingsRenderData &data)
{
    HeldLabels held;
    for (const DrawingLabel *label : data.labels())
        held[label->drawingId].append(label->held);
    return held;
}

// How many labels of drawings seen in both frames went from held to free or back.
int crossings(const HeldLabels &before, const HeldLabels &after)
{
    int n = 0;
    for (auto it = after.begin(); it != after.end(); ++it) {
        const QList<bool> was = before.value(it.key());
        for (qsizetype i = 0; i < std::min(was.size(), it.value().size()); ++i)
            n += was[i] != it.value()[i];
    }
    return n;
}

struct Difference
{
    int worst = 0;
    int pixels = 0;
    QPoint at;
};

Difference compare(const QImage &a, const QImage &b)
{
    Difference d;
    for (int y = 0; y < a.height(); ++y) {
        const auto *p = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *q = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            if (p[x] == q[x])
                continue;
            ++d.pixels;
            const int worst = std::max({qAbs(qRed(p[x]) - qRed(q[x])), qAbs(qGreen(p[x]) - qGreen(q[x])),
                                        qAbs(qBlue(p[x]) - qBlue(q[x])), qAbs(qAlpha(p[x]) - qAlpha(q[x]))});
            if (worst > d.worst) {
                d.worst = worst;
                d.at = QPoint(x, y);
            }
        }
    }
    return d;
}

} // namespace

class DrawingScrollCacheTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { AppLocalizations::setCurrent(AppLanguage::English); }

    // After each pan of a run, the shifted layer holds what a paint from scratch at that pan
    // holds, pixel for pixel but for the antialiasing of lines cut at an edge. Every run takes
    // some label from held at an edge to free of it or back, so the layer must take it in or
    // clear it.
    void shiftedLayerIsAFullPaint_data()
    {
        QTest::addColumn<double>("dpr");
        QTest::addColumn<QList<double>>("pans");
        QTest::newRow("1, right in small steps") << 1.0 << QList<double>{3, 6, 9, 12, 15};
        QTest::newRow("1, left in small steps") << 1.0 << QList<double>{-1, -4, -7, -10};
        QTest::newRow("1, right then left") << 1.0 << QList<double>{5, 9, -5, -30, 12, 11};
        QTest::newRow("1, large both ways") << 1.0 << QList<double>{40, -40, 30, 100};
        QTest::newRow("2, half pixels") << 2.0 << QList<double>{0.5, 1, 4.5, 7, 3.5};
        QTest::newRow("2, both ways") << 2.0 << QList<double>{-20.5, 13, -2, 40};
        // A channel's line run out past the top left corner: its width still reaches into the pane.
        QTest::newRow("2, past the corner") << 2.0 << QList<double>{52, 41, 86, 69, 3.5, -55};
        // Long runs: dashes and slanted lines meet the far edge in many places.
        QTest::newRow("1, far right and back") << 1.0 << QList<double>{30, 60, 90, 120, 150, 180, 210, 180, 150, 120, 90,
                                                                      60, 30, 0, -30, -60, -90, -120, -150, -180};
        QTest::newRow("2, far both ways") << 2.0 << QList<double>{25, 50, 75, 100, 125, 100, 75, 50, 25, 0, -25, -50, -75,
                                                                 -100, -125};
    }

    void shiftedLayerIsAFullPaint()
    {
        QFETCH(double, dpr);
        QFETCH(QList<double>, pans);
        Scene panned;
        panned.setPan(0);
        panned.paint(dpr);
        HeldLabels held = heldLabels(panned.view->renderData());
        int crossed = 0;
        for (double dx : pans) {
            panned.setPan(dx);
            const QImage shifted = panned.paint(dpr);
            const HeldLabels nowHeld = heldLabels(panned.view->renderData());
            crossed += crossings(held, nowHeld);
            held = nowHeld;
            Scene fresh;
            fresh.setPan(dx);
            const QImage expected = fresh.paint(dpr);
            const Difference d = compare(shifted, expected);
            QVERIFY2(d.worst <= kAntialiasing, qPrintable(u"pan %1: %2 pixels differ, by up to %3 at (%4, %5)"_s.arg(dx)
                                                           .arg(d.pixels).arg(d.worst).arg(d.at.x()).arg(d.at.y())));
        }
        QVERIFY(crossed > 0);
        QCOMPARE(panned.view->scrollCache().fullPaints(), 1);
        QCOMPARE(panned.view->scrollCache().shiftedPaints(), pans.size());
    }

    // Without the kept layer (the overlay, or a frame off whole device pixels) the held labels are
    // painted over the other drawings too, so both ways give one picture.
    void plainPaintMatchesTheKeptLayer_data()
    {
        QTest::addColumn<double>("dpr");
        QTest::newRow("1") << 1.0;
        QTest::newRow("2") << 2.0;
    }

    void plainPaintMatchesTheKeptLayer()
    {
        QFETCH(double, dpr);
        Scene scene;
        scene.setPan(0);
        scene.paint(dpr);
        scene.setPan(5);
        const QImage kept = scene.paint(dpr);
        QCOMPARE(scene.view->scrollCache().shiftedPaints(), 1);
        QImage plain(kept.size(), QImage::Format_ARGB32_Premultiplied);
        plain.setDevicePixelRatio(dpr);
        plain.fill(Qt::transparent);
        QPainter painter(&plain);
        paintDrawingsRenderData(painter, scene.view->renderData());
        painter.end();
        const Difference d = compare(kept, plain);
        QVERIFY2(d.worst <= kAntialiasing, qPrintable(u"%1 pixels differ, by up to %2 at (%3, %4)"_s.arg(d.pixels)
                                                       .arg(d.worst).arg(d.at.x()).arg(d.at.y())));
    }

    // A pan by part of a device pixel, a zoom or new drawings paint the layer anew.
    void otherChangesPaintTheLayerAnew()
    {
        Scene scene;
        scene.setPan(0);
        scene.paint(1);
        scene.setPan(0.5);
        scene.paint(1);
        QCOMPARE(scene.view->scrollCache().fullPaints(), 2);
        scene.transform.setValue(ViewTransform::uniform(2.5, -900));
        scene.paint(1);
        QCOMPARE(scene.view->scrollCache().fullPaints(), 3);
        DrawingsPainterInput in;
        in.drawings = drawings().mid(0, 5);
        scene.view->setInput(in, scene.times);
        scene.paint(1);
        QCOMPARE(scene.view->scrollCache().fullPaints(), 4);
        scene.pane.setValueRange(91, 110);
        scene.paint(1);
        QCOMPARE(scene.view->scrollCache().fullPaints(), 5);
        QCOMPARE(scene.view->scrollCache().shiftedPaints(), 0);
    }
};

QTEST_MAIN(DrawingScrollCacheTest)
#include "test_drawing_scroll_cache.moc"
