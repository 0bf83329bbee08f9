/*
 * Checks the chart coordinate mapper and the drawing geometry and hit tests built on it, using a
 * fixed 800 by 400 pane and small candle lists. The slots build a mapper, place drawings at known
 * times or pane offsets, and compare mapped points, segments, handles or hits with worked numbers.
 * A slot ending in _data fills a table, and Qt Test runs the slot of the same name once per row,
 * so column names and types must match its QFETCH lines. The slots share no state; hit tests get
 * the drawings, the active tool, the selection and the mapper through a DrawingPaintState.
 */
#include <cmath>

#include <QTest>

#include "chart/base/view_transform.h"
#include "chart/drawings/chart_coordinate_mapper.h"
#include "chart/drawings/drawing_geometry.h"
#include "chart/drawings/drawing_hit_tests.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {

const QSizeF kPane(800, 400);

// 100 one-minute candles from 1.7e12; prices 100 (bottom) to 200 (top); no zoom.
ChartCoordinateMapper paneMapper(double scale = 1, double panX = 0)
{
    // Candle i opens at 1.7e12 + i * 60000, so the last one, index 99, opens 5.94e6 ms after the
    // first.
    QList<double> times;
    for (int i = 0; i < 100; ++i)
        times.append(1.7e12 + i * 60000.0);
    return ChartCoordinateMapper(times, kPane, 100, 200, scale, panX);
}

// The default id is enough while a test holds one drawing; tests that compare ids or select a
// drawing pass their own.
ChartDrawing drawing(DrawingTool tool, QList<DrawingPoint> points, const QString &id = u"d"_s,
                     std::optional<FibonacciSettings> fib = std::nullopt, bool locked = false)
{
    return newChartDrawing({.id = id, .tool = tool, .points = std::move(points), .fib = std::move(fib), .locked = locked});
}

// The point under a pane offset of the default mapper.
DrawingPoint at(double x, double y)
{
    // Time and price come from a mapper without zoom or pan, so the point lands back on (x, y),
    // within rounding, in a mapper with those same settings. Under another scale or panX it shows
    // up elsewhere.
    return paneMapper().offsetToPoint({x, y});
}

// Catches the NaN or infinity that dividing by a zero column distance would leave in a coordinate.
bool finite(const QLineF &line)
{
    return std::isfinite(line.x1()) && std::isfinite(line.y1()) && std::isfinite(line.x2()) && std::isfinite(line.y2());
}

} // namespace

class DrawingMapperTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void mapsTimesToIndices_data()
    {
        QTest::addColumn<QList<double>>("times");
        QTest::addColumn<double>("time");
        QTest::addColumn<double>("index");
        const QList<double> three = {0, 60000, 120000};
        QTest::newRow("on a candle") << three << 60000.0 << 1.0;
        // Outside the candles the interval carries on: 2 + (150000 - 120000) / 60000 = 2.5, and
        // below the first one -30000 / 60000 = -0.5.
        QTest::newRow("after the last") << three << 150000.0 << 2.5;
        QTest::newRow("before the first") << three << -30000.0 << -0.5;
        // A single candle has no interval to measure, so one minute is taken: 300000 / 60000 = 5.
        QTest::newRow("one candle, 5 minutes on") << QList<double>{1.7e12} << 1.7e12 + 300000 << 5.0;
        // An interval of zero gives index 0 instead of a division by zero, however late the time
        // is.
        QTest::newRow("equal open times") << QList<double>{5000, 5000} << 99999.0 << 0.0;
        // The index follows the gap that the time falls in: 1 + (3000 - 1000) / (5000 - 1000) =
        // 1.5.
        QTest::newRow("uneven intervals") << QList<double>{0, 1000, 5000} << 3000.0 << 1.5;
    }

    void mapsTimesToIndices()
    {
        QFETCH(QList<double>, times);
        QFETCH(double, time);
        QFETCH(double, index);
        const ChartCoordinateMapper mapper(times, kPane, 0, 1, 1, 0);
        QCOMPARE(mapper.timeToIndex(time), index);
    }

    void mapsIndicesToTimes_data()
    {
        QTest::addColumn<QList<double>>("times");
        QTest::addColumn<double>("index");
        QTest::addColumn<double>("time");
        const QList<double> three = {0, 60000, 120000};
        QTest::newRow("index -1") << three << -1.0 << -60000.0;
        // The way back also carries on past the last candle: 120000 + 0.5 * 60000 = 150000.
        QTest::newRow("index 2.5") << three << 2.5 << 150000.0;
        QTest::newRow("index 1") << three << 1.0 << 60000.0;
        // The one-minute step for a lone candle holds in this direction too: 1000 + 2 * 60000 =
        // 121000.
        QTest::newRow("one candle") << QList<double>{1000} << 2.0 << 121000.0;
    }

    void mapsIndicesToTimes()
    {
        QFETCH(QList<double>, times);
        QFETCH(double, index);
        QFETCH(double, time);
        const ChartCoordinateMapper mapper(times, kPane, 0, 1, 1, 0);
        QCOMPARE(mapper.indexToTime(index), time);
    }

    void roundTripsPointsThroughOffsets_data()
    {
        QTest::addColumn<double>("time");
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("panX");
        QTest::newRow("inside") << 1.7e12 + 1234567.0 << 150.25 << 1.0 << 0.0;
        // Nothing may be clamped on the way: this time is 60 candles before the first, and price
        // 90 is below the pane's lowest price.
        QTest::newRow("before the candles") << 1.7e12 - 3.6e6 << 90.0 << 1.0 << 0.0;
        QTest::newRow("after the candles, zoomed and panned") << 1.7e12 + 7.2e6 << 250.0 << 3.5 << -1200.0;
        QTest::newRow("on the first candle") << 1.7e12 << 100.0 << 2.0 << 40.0;
    }

    void roundTripsPointsThroughOffsets()
    {
        QFETCH(double, time);
        QFETCH(double, price);
        QFETCH(double, scale);
        QFETCH(double, panX);
        const ChartCoordinateMapper mapper = paneMapper(scale, panX);
        const DrawingPoint back = mapper.offsetToPoint(mapper.pointToOffset({time, price}));
        // These absolute bounds are stricter than QCOMPARE, whose tolerance for doubles is
        // relative, about 1 in 1e12, and would let an error of about 1.7 ms pass at these times.
        QVERIFY2(std::fabs(back.time - time) < 1e-3, qPrintable(QString::number(back.time - time)));
        QVERIFY(std::fabs(back.price - price) < 1e-9);
    }

    void takesScaleAndPanFromTheTransform()
    {
        const ChartCoordinateMapper mapper =
            ChartCoordinateMapper::fromTransform({0, 60000}, kPane, 0, 1, ViewTransform::uniform(2.5, -300));
        QCOMPARE(mapper.scale(), 2.5);
        // The pan is in pixels and is added after the zoom: 0.6 / 2.2 * 800 * 2.5 is about 545.5,
        // less 300 gives about 245.5.
        QCOMPARE(mapper.panX(), -300.0);
        // Candle 0 at (0 + 0.6) / 2.2 of the zoomed width.
        QCOMPARE(mapper.pointToOffset({0, 1}).x(), 0.6 / 2.2 * 800 * 2.5 - 300);
    }

    void keepsChannelsFiniteWhenBasePointsShareAColumn()
    {
        // Times before two candles of one open time all map to index 0, so both base points of
        // this valid channel land on one column.
        const ChartCoordinateMapper mapper({1000, 1000, 5000}, kPane, 100, 200, 1, 0);
        // Times 100 and 101 are 1 ms apart, enough for a valid channel, but both come before the
        // first candle, where the interval is 1000 - 1000 = 0. Time 3000 lies between the candles
        // at 1000 and 5000, so the third point gets a column of its own.
        const ChartDrawing channel = drawing(DrawingTool::Channel, {{100, 120}, {101, 160}, {3000, 140}});
        QVERIFY(isValidDrawing(channel.tool(), channel.points()));
        QCOMPARE(mapper.pointToOffset(channel.points()[0]).x(), mapper.pointToOffset(channel.points()[1]).x());
        const QList<QLineF> segments = drawingSegments(mapper, channel);
        // The order is base line, parallel line, middle line; the checks below index into it.
        QCOMPARE(segments.size(), 3);
        for (const QLineF &s : segments)
            QVERIFY(finite(s));
        // The parallel line is vertical through point 2, the middle one half way.
        const double x0 = mapper.pointToOffset(channel.points()[0]).x();
        const double x2 = mapper.pointToOffset(channel.points()[2]).x();
        QCOMPARE(segments[1].x1(), x2);
        QCOMPARE(segments[1].x2(), x2);
        QCOMPARE(segments[2].x1(), (x0 + x2) / 2);
        const DrawingPaintState state{{channel}, DrawingTool::Cursor, std::nullopt, mapper};
        // 3 px from the parallel line is a hit. 40 px to its right is out of reach of the other
        // two lines as well, since both lie left of x2.
        QVERIFY(hitTestDrawing(state, {x2 + 3, 200}));
        QVERIFY(!hitTestDrawing(state, {x2 + 40, 200}));
    }

    void keepsChannelAnchorsWhenTheLinesMissThePane()
    {
        const ChartCoordinateMapper mapper = paneMapper();
        // Far above the pane: every extended line misses it.
        const ChartDrawing channel =
            drawing(DrawingTool::Channel, {{at(100, 0).time, 1000},
                                           {at(300, 0).time, 1010}, {at(200, 0).time, 1100}});
        const QList<QLineF> segments = drawingSegments(mapper, channel);
        QCOMPARE(segments.size(), 3);
        // With no stretch inside the pane to keep, the base line falls back to its two anchors, so
        // the channel still has three segments.
        const QList<QPointF> p = screenPoints(mapper, channel);
        QCOMPARE(segments[0].p1(), p[0]);
        QCOMPARE(segments[0].p2(), p[1]);
    }

    void placesFibonacciLevelsBesideThePane_data()
    {
        QTest::addColumn<bool>("extendRight");
        QTest::addColumn<int>("segments");
        // Without the extension the levels span only the anchors, which are outside the pane, so
        // no line is left. With it, each enabled default level gives one line.
        QTest::newRow("extend right off") << false << 0;
        QTest::newRow("extend right on") << true << 7;
    }

    void placesFibonacciLevelsBesideThePane()
    {
        QFETCH(bool, extendRight);
        QFETCH(int, segments);
        // The pan pushes both anchors off the left side: candle 60 of 100 lies near 480 px, so the
        // later anchor ends up near -1520.
        const ChartCoordinateMapper mapper = paneMapper(1, -2000);
        const FibonacciSettings settings =
            copyFibonacciSettings(FibonacciSettings(), {.extendLeft = false, .extendRight = extendRight});
        const ChartDrawing fib = drawing(DrawingTool::Fibonacci, {{1.7e12 + 3e6, 180}, {1.7e12 + 3.6e6, 120}},
                                         u"f"_s, settings);
        QVERIFY(screenPoints(mapper, fib)[1].x() < 0);
        const QList<QLineF> lines = drawingSegments(mapper, fib);
        QCOMPARE(lines.size(), segments);
        for (const QLineF &line : lines) {
            // The lines start left of the pane and run on to the right, so what remains of each is
            // the full pane width.
            QCOMPARE(line.x1(), 0.0);
            QCOMPARE(line.x2(), kPane.width());
        }
        if (!lines.isEmpty()) {
            // Level 0 sits at anchor 1's price, level 1 at anchor 0's.
            QCOMPARE(lines.front().y1(), mapper.priceToY(120));
            QCOMPARE(lines[6].y1(), mapper.priceToY(180));
        }
    }

    void findsHandles_data()
    {
        QTest::addColumn<int>("tool");
        QTest::addColumn<double>("distance");
        QTest::addColumn<bool>("hit");
        // The angle ruler's reach ends between 11 and 12 px, the Fibonacci drawing's between 21
        // and 22 px. The 21 px row here shows that the wider reach does not apply to the ruler.
        QTest::newRow("angle ruler 11 px") << int(DrawingTool::AngleRuler) << 11.0 << true;
        QTest::newRow("angle ruler 12 px") << int(DrawingTool::AngleRuler) << 12.0 << false;
        QTest::newRow("angle ruler 21 px") << int(DrawingTool::AngleRuler) << 21.0 << false;
        QTest::newRow("fibonacci 21 px") << int(DrawingTool::Fibonacci) << 21.0 << true;
        QTest::newRow("fibonacci 22 px") << int(DrawingTool::Fibonacci) << 22.0 << false;
    }

    void findsHandles()
    {
        QFETCH(int, tool);
        QFETCH(double, distance);
        QFETCH(bool, hit);
        const ChartCoordinateMapper mapper = paneMapper();
        const ChartDrawing d = drawing(DrawingTool(tool), {at(200, 100), at(600, 300)});
        // The other handle is over 400 px away, so a hit can only come from this one.
        const QPointF handle = mapper.pointToOffset(d.points()[1]);
        QCOMPARE(handleIndexAt(mapper, d, handle + QPointF(0, distance)).has_value(), hit);
    }

    void prefersTheLowerHandleAtEqualDistances()
    {
        const ChartCoordinateMapper mapper = paneMapper();
        const ChartDrawing d = drawing(DrawingTool::Measure, {at(200, 100), at(210, 100)});
        const QList<QPointF> p = screenPoints(mapper, d);
        // The midpoint is 5 px from both handles, and the tie goes to the lower index. The next
        // check is 1 px from handle 1 and 11 px from handle 0, where the nearer one wins.
        QCOMPARE(handleIndexAt(mapper, d, (p[0] + p[1]) / 2), 0);
        QCOMPARE(handleIndexAt(mapper, d, p[1] + QPointF(1, 0)), 1);
    }

    void placesPositionHandles()
    {
        const ChartCoordinateMapper mapper = paneMapper();
        const ChartDrawing d = drawing(DrawingTool::LongPosition, {at(200, 200), at(500, 100), at(200, 300)});
        const QList<QPointF> p = screenPoints(mapper, d);
        QCOMPARE(handleCount(d), 4);
        // The points are entry, target and stop. Handles 1 and 2 take the entry's column with the
        // target's and the stop's price, and handle 3 takes the target's column with the entry's
        // price. So the target at (500, 100) has handles at (200, 100) and (500, 200), not at the
        // point itself.
        QCOMPARE(handlePosition(mapper, d, 1), QPointF(p[0].x(), p[1].y()));
        QCOMPARE(handlePosition(mapper, d, 2), QPointF(p[0].x(), p[2].y()));
        QCOMPARE(handlePosition(mapper, d, 3), QPointF(p[1].x(), p[0].y()));
        QCOMPARE(handleIndexAt(mapper, d, QPointF(p[1].x(), p[0].y()) + QPointF(2, 2)), 3);
    }

    void hitsTheTextBox_data()
    {
        QTest::addColumn<QPointF>("offset");
        QTest::addColumn<bool>("hit");
        QTest::newRow("anchor") << QPointF(100, 100) << true;
        // The box is 180 by 70 px from the anchor. Its left and top edges belong to it; its right
        // and bottom edges, x 280 and y 170, do not.
        QTest::newRow("far corner inside") << QPointF(279.5, 169.5) << true;
        QTest::newRow("right edge") << QPointF(280, 120) << false;
        QTest::newRow("bottom edge") << QPointF(120, 170) << false;
        QTest::newRow("left of the anchor") << QPointF(99, 120) << false;
        QTest::newRow("above the anchor") << QPointF(120, 99) << false;
    }

    void hitsTheTextBox()
    {
        QFETCH(QPointF, offset);
        QFETCH(bool, hit);
        const ChartCoordinateMapper mapper = paneMapper();
        ChartDrawing text = newChartDrawing({.id = u"t"_s, .tool = DrawingTool::Text, .points = {at(100, 100)}, .text = u"a"_s});
        // The anchor maps back within rounding; test around where it lands.
        const QPointF anchor = mapper.pointToOffset(text.points()[0]);
        const DrawingPaintState state{{text}, DrawingTool::Cursor, std::nullopt, mapper};
        QCOMPARE(hitTestDrawing(state, offset + (anchor - QPointF(100, 100))).has_value(), hit);
    }

    void picksTheTopmostDrawing()
    {
        const ChartCoordinateMapper mapper = paneMapper();
        const ChartDrawing lower = drawing(DrawingTool::Horizontal, {at(0, 200)}, u"lower"_s);
        const ChartDrawing upper = drawing(DrawingTool::Horizontal, {at(0, 204)}, u"upper"_s);
        const DrawingPaintState state{{lower, upper}, DrawingTool::Cursor, std::nullopt, mapper};
        // Both lines are 2 px away, and the later one in the list wins.
        QCOMPARE(hitTestDrawing(state, {300, 202})->id(), u"upper"_s);
        // This is 8 px from the lower line and 12 px from the upper one, so only the lower is in
        // reach and the list order does not decide.
        QCOMPARE(hitTestDrawing(state, {300, 192})->id(), u"lower"_s);
        QVERIFY(!hitTestDrawing(state, {300, 100}));
        QVERIFY(hitTestDrawing({{drawing(DrawingTool::DateRange, {at(300, 0), at(400, 0)})}, DrawingTool::Cursor, std::nullopt, mapper},
                               {293, 10}));
    }

    void decidesWhoTakesThePointer_data()
    {
        QTest::addColumn<int>("tool");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<QPointF>("offset");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<bool>("selectedFib");
        // The Fibonacci drawing's anchors are at (200, 100) and (600, 300).
        QTest::newRow("cross on empty chart") << int(DrawingTool::Cross) << false << QPointF(700, 50) << false << false;
        QTest::newRow("cross on a Fibonacci handle") << int(DrawingTool::Cross) << false << QPointF(215, 100) << true << true;
        // The line between the anchors passes through (400, 200), so this offset is about 4.5 px
        // from it.
        QTest::newRow("cross on the trend line") << int(DrawingTool::Cross) << false << QPointF(400, 205) << true << true;
        // Under the cross, a locked drawing lets the pointer through. Under the cursor, in the
        // next row, it takes the pointer but is not reported as the selected Fibonacci hit.
        QTest::newRow("cross on a locked handle") << int(DrawingTool::Cross) << true << QPointF(215, 100) << false << false;
        QTest::newRow("cursor on a locked handle") << int(DrawingTool::Cursor) << true << QPointF(215, 100) << true << false;
        QTest::newRow("cursor on empty chart") << int(DrawingTool::Cursor) << false << QPointF(700, 20) << false << false;
        // The pen takes the pointer on a handle and on empty chart alike, and the selected
        // Fibonacci drawing is not offered to it. The Fibonacci tool, in the last row, does still
        // find that drawing.
        QTest::newRow("pen on a handle") << int(DrawingTool::Pen) << false << QPointF(215, 100) << true << false;
        QTest::newRow("pen on empty chart") << int(DrawingTool::Pen) << false << QPointF(700, 20) << true << false;
        QTest::newRow("fibonacci tool on a handle") << int(DrawingTool::Fibonacci) << false << QPointF(215, 100) << true << true;
    }

    void decidesWhoTakesThePointer()
    {
        QFETCH(int, tool);
        QFETCH(bool, locked);
        QFETCH(QPointF, offset);
        QFETCH(bool, taken);
        QFETCH(bool, selectedFib);
        const ChartCoordinateMapper mapper = paneMapper();
        // Only the extensions are turned off; the default levels remain.
        const FibonacciSettings noLevels = copyFibonacciSettings(FibonacciSettings(), {.extendLeft = false, .extendRight = false});
        const QList<DrawingPoint> anchors = {at(200, 100), at(600, 300)};
        const ChartDrawing fib = drawing(DrawingTool::Fibonacci, anchors, u"f"_s, noLevels, locked);
        // The third value is the id of the selected drawing and must match the id given to fib.
        const DrawingPaintState state{{fib}, DrawingTool(tool), u"f"_s, mapper};
        QCOMPARE(hitTestDrawings(state, offset), taken);
        QCOMPARE(hitTestSelectedFibonacci(state, offset).has_value(), selectedFib);
        // Locking changes who takes the pointer, not what lies under it: the plain hit test still
        // finds the drawing.
        if (locked)
            QVERIFY(hitTestDrawing(state, offset));
    }
};

// A QCoreApplication is enough here, so no display is needed. The .moc include that follows is
// required because the Q_OBJECT class is defined in a .cpp.
QTEST_GUILESS_MAIN(DrawingMapperTest)
#include "test_drawing_mapper.moc"
