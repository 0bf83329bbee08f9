/*
 * Tests the path from chart drawings to pixels: drawings go into a DrawingsPainterInput,
 * buildDrawingsRenderData turns them into paint items and labels with the help of a mapper, and
 * paintDrawingsRenderData draws those on a QImage. Some tests stop at the render data and check
 * ids, label texts and box positions, others compare pixels, and a few call the layout and
 * clipping helpers directly with plain numbers. The helpers at the top supply the shared chart
 * that fixes the scale behind the expected values. Most expected numbers follow from that scale,
 * so changing the pane, the price range or the candle count shifts many rows at once.
 */
#include <cmath>

#include <QImage>
#include <QPainter>
#include <QTest>

#include "chart/drawings/chart_coordinate_mapper.h"
#include "chart/drawings/drawing_labels.h"
#include "chart/drawings/drawings_render_data.h"
#include "chart/drawings/shape_clipping.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;
using namespace vantorel;


namespace {

constexpr double kT0 = 1.7e12;
constexpr double kHour = 3'600'000;
const QSizeF kPane(800, 400);

// 100 hourly candles over 800 px between the prices 90 and 110.
ChartCoordinateMapper mapper(QSizeF pane = kPane, double panX = 0)
{
    // With 100 candles on 800 px, one index step is 8 px wide, and with 20 price units on 400 px,
    // one unit is 20 px high. The expectations about labels near an edge rely on these
    // proportions.
    QList<double> times;
    for (int i = 0; i < 100; ++i)
        times.append(kT0 + i * kHour);
    return ChartCoordinateMapper(times, pane, 90, 110, 1, panX);
}

// The index may be fractional, negative or beyond 99. Such a point gets a time between the candles
// or outside them, which is how the tests put drawings partly or wholly off the pane.
DrawingPoint at(double index, double price)
{
    return {kT0 + index * kHour, price};
}

// The colour is ARGB with the alpha in the top byte, so a value passed here needs the leading ff
// to be opaque. Every drawing gets the text "Note", which gives the text tool something to lay
// out.
ChartDrawing drawing(const QString &id, DrawingTool tool, QList<DrawingPoint> points, qint64 color = 0xff2962ff)
{
    return newChartDrawing({.id = id, .tool = tool, .points = std::move(points), .color = color, .text = u"Note"_s});
}

QList<DrawingPoint> pointsFor(DrawingTool tool, double index)
{
    // The shape follows from the number of points a tool needs. The default branch also takes
    // every count other than 1 and 3, and gives two points.
    switch (pointsNeeded(tool)) {
    case 1:
        return {at(index, 100)};
    case 3:
        // Positions take entry, target and stop in that order. A long has its target above the
        // entry and its stop below, a short the reverse, so the two need separate points: 105 and
        // 95 against 95 and 105 around an entry of 100.
        if (tool == DrawingTool::LongPosition)
            return {at(index, 100), at(index + 5, 105), at(index, 95)};
        if (tool == DrawingTool::ShortPosition)
            return {at(index, 100), at(index + 5, 95), at(index, 105)};
        return {at(index, 100), at(index + 5, 104), at(index + 8, 97)};
    default:
        return {at(index, 100), at(index + 6, 104)};
    }
}

// QImage::pixelColor counts physical pixels while the tests think in logical ones, hence the
// factor. The cast cuts the fraction off, so logical x 100.37 at ratio 1 reads column 100.
QColor pixelAt(const QImage &image, QPointF logical, double dpr)
{
    return image.pixelColor(static_cast<int>(logical.x() * dpr), static_cast<int>(logical.y() * dpr));
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data fills the table for the
// slot of the same name. QFETCH finds a column by its name and type, so both must match the
// addColumn call.
class DrawingRenderTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the tests. Several of them compare label texts such as "Entry:" and "Candle
    // volume:" with English literals, so the language has to be fixed first.
    void initTestCase() { AppLocalizations::setCurrent(AppLanguage::English); }

    void culling_data()
    {
        QTest::addColumn<DrawingTool>("tool");
        QTest::addColumn<bool>("paintedWhenLeft");
        for (const DrawingTool tool : {DrawingTool::Text, DrawingTool::Pen, DrawingTool::Horizontal, DrawingTool::Channel,
                                       DrawingTool::Triangle, DrawingTool::Fibonacci, DrawingTool::LongPosition,
                                       DrawingTool::DatePriceRange, DrawingTool::Measure, DrawingTool::AngleRuler}) {
            // These three tools draw lines that run on beyond their own points, so they can reach
            // the pane even when every point lies to the left of it.
            const bool kept = tool == DrawingTool::Horizontal || tool == DrawingTool::Fibonacci || tool == DrawingTool::Channel;
            QTest::newRow(qPrintable(drawingToolName(tool))) << tool << kept;
        }
    }

    // A drawing wholly left of the pane is skipped before any of its labels is laid out.
    void culling()
    {
        QFETCH(DrawingTool, tool);
        QFETCH(bool, paintedWhenLeft);
        DrawingsPainterInput in;
        // The largest offset in pointsFor is 8, so the first drawing ends at index -32 at the
        // latest, well left of the pane. The second one, from index 40, is the control that shows
        // the tool does get painted when it is in view.
        in.drawings = {drawing(u"off"_s, tool, pointsFor(tool, -40)), drawing(u"on"_s, tool, pointsFor(tool, 40))};
        const DrawingsRenderData data = buildDrawingsRenderData(in, mapper());
        QCOMPARE(data.paintedIds.contains(u"off"_s), paintedWhenLeft);
        QVERIFY(data.paintedIds.contains(u"on"_s));
        if (!paintedWhenLeft) {
            for (const DrawingLabel *label : data.labels())
                QVERIFY(label->drawingId != u"off"_s);
        }
    }

    void rangePreviewShowsWithTwoPlacementPoints()
    {
        DrawingsPainterInput in;
        in.activeTool = DrawingTool::PriceRange;
        in.placementPoints = {at(10, 100)};
        // The hover point is set but must not stand in for the second placement point: with one
        // placed point there is neither a preview nor a label. It stays set for the second half,
        // where only the number of placed points changes.
        in.hoverPoint = at(20, 105);
        DrawingsRenderData one = buildDrawingsRenderData(in, mapper());
        QVERIFY(!one.paintedIds.contains(u"range-preview"_s));
        QVERIFY(one.labels().isEmpty());

        in.placementPoints = {at(10, 100), at(20, 105)};
        const DrawingsRenderData two = buildDrawingsRenderData(in, mapper());
        QVERIFY(two.paintedIds.contains(u"range-preview"_s));
        const DrawingLabel *label = two.firstLabel(u"pill"_s, u"range-preview"_s);
        QVERIFY(label);
        // The change is taken from the first point to the second: 105 - 100 = 5, which is 5 % of
        // 100.
        QCOMPARE(label->lines.front(), u"+5.00 (+5.00%)"_s);
    }

    void fibonacciLevelsAndLabels()
    {
        FibonacciSettingsFields fields;
        // The fourth level is switched off and must leave no label, so three remain, in the order
        // of this list.
        fields.levels = {FibonacciLevel(0, true, 0xffff0000), FibonacciLevel(0.618, true, 0xff00ff00),
                         FibonacciLevel(1, true, 0xff0000ff), FibonacciLevel(0.5, false, 0xff000000)};
        fields.decimal = true;
        DrawingsPainterInput in;
        in.drawings = {newChartDrawing({.id = u"f"_s, .tool = DrawingTool::Fibonacci,
                                        .points = {at(10, 108), at(30, 98)}, .fib = newFibonacciSettings(fields)})};
        const DrawingsRenderData data = buildDrawingsRenderData(in, mapper());
        const QList<const DrawingLabel *> labels = data.labels(u"fib"_s);
        QCOMPARE(labels.size(), 3);
        // Level 0 lies at the second point and level 1 at the first, so a level's price is 98 +
        // level * (108 - 98). For 0.618 that gives 104.18, and for 1 it gives 108.
        QCOMPARE(labels[1]->lines.front(), u"61.80% · 0.618 · 104.18"_s);
        QCOMPARE(labels[2]->lines.front(), u"100.00% · 1.0 · 108.00"_s);
        QCOMPARE(labels[1]->outline, QColor(0, 255, 0));

        // With its only level switched off the drawing has nothing to show, and not a single paint
        // item may come out, whether line, fill or label.
        fields.levels = {FibonacciLevel(0.5, false, 0xff000000)};
        in.drawings = {newChartDrawing({.id = u"f"_s, .tool = DrawingTool::Fibonacci,
                                        .points = {at(10, 108), at(30, 98)}, .fib = newFibonacciSettings(fields)})};
        QVERIFY(buildDrawingsRenderData(in, mapper()).items.empty());
    }

    void positionLabelsCarryTheRewardToRisk_data()
    {
        QTest::addColumn<DrawingTool>("tool");
        QTest::addColumn<QList<double>>("prices");
        QTest::addColumn<QString>("entry");
        // The ratio is the distance from entry to target divided by the distance from entry to
        // stop. The long has 6 / 3 = 2.00 and the short 2 / 4 = 0.50; both distances count as
        // positive although the short's target lies below its entry.
        QTest::newRow("long 2:1") << DrawingTool::LongPosition << QList<double>{100, 106, 97}
                                  << u"Entry: 100.00  ·  R/R: 2.00"_s;
        QTest::newRow("short 1:2") << DrawingTool::ShortPosition << QList<double>{100, 98, 104}
                                   << u"Entry: 100.00  ·  R/R: 0.50"_s;
    }

    void positionLabelsCarryTheRewardToRisk()
    {
        QFETCH(DrawingTool, tool);
        QFETCH(QList<double>, prices);
        QFETCH(QString, entry);
        DrawingsPainterInput in;
        in.drawings = {drawing(u"p"_s, tool, {at(20, prices[0]), at(30, prices[1]), at(20, prices[2])})};
        const QList<const DrawingLabel *> pills = buildDrawingsRenderData(in, mapper()).labels(u"pill"_s);
        QCOMPARE(pills.size(), 3);
        QCOMPARE(pills[1]->lines.front(), entry);
    }

    void labelsStayInsideThePane_data()
    {
        QTest::addColumn<QSizeF>("box");
        QTest::addColumn<QPointF>("anchor");
        QTest::addColumn<QPointF>("topLeft");
        // A pill is centred on its anchor and sits 3 px above it. Here x would be 195 - 30 = 165
        // but may be at most 200 - 60 = 140, and y is 50 - 20 - 3 = 27.
        QTest::newRow("pill at the right edge ends there") << QSizeF(60, 20) << QPointF(195, 50) << QPointF(140, 27);
        // Neither side fits: centring gives 100 - 130 = -30 and the right limit is 200 - 260 =
        // -60. The left limit of 0 wins, so the start of the text stays visible.
        QTest::newRow("pill wider than the pane starts at 0") << QSizeF(260, 20) << QPointF(100, 50) << QPointF(0, 27);
        // Above the anchor y would be 5 - 23 = -18, so it is raised to 0 while x stays centred at
        // 70.
        QTest::newRow("pill above the top comes down to 0") << QSizeF(60, 20) << QPointF(100, 5) << QPointF(70, 0);
    }

    void labelsStayInsideThePane()
    {
        QFETCH(QSizeF, box);
        QFETCH(QPointF, anchor);
        QFETCH(QPointF, topLeft);
        QCOMPARE(pillTopLeft(box, anchor, true, QSizeF(200, 100)), topLeft);
    }

    // A label is held when it is placed by the pane's side edge rather than by its drawing; a
    // sideways pan leaves a held label where it is and moves a free one with the chart. Pushed
    // back inside only at the top or bottom, a label still follows its drawing sideways.
    void labelsHeldAtASideEdge_data()
    {
        QTest::addColumn<ChartDrawing>("drawing");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("held");
        // Each of the next settings is a copy of the one before with one more change, so a change
        // to cut carries over to the other two: no extension to the left, then labels at the
        // right, then no extension to the right either.
        FibonacciSettingsFields cut;
        cut.extendLeft = false;
        FibonacciSettingsFields atRight = cut;
        atRight.right = true;
        FibonacciSettingsFields endsAtRight = atRight;
        endsAtRight.extendRight = false;
        const auto fib = [](QList<DrawingPoint> points, const FibonacciSettingsFields &fields) {
            return newChartDrawing({.id = u"d"_s, .tool = DrawingTool::Fibonacci, .points = std::move(points),
                                    .fib = newFibonacciSettings(fields)});
        };
        QTest::newRow("price tag of a level line") << drawing(u"d"_s, DrawingTool::Horizontal, {at(50, 100)}) << u"text"_s
                                                   << true;
        QTest::newRow("text box at its point") << drawing(u"d"_s, DrawingTool::Text, {at(50, 100)}) << u"text"_s << false;
        // Index 99 is the last candle, a few pixels from the right edge, so the box does not fit
        // beside its point and the edge decides where it goes.
        QTest::newRow("text box past the right edge") << drawing(u"d"_s, DrawingTool::Text, {at(99, 100)}) << u"text"_s
                                                      << true;
        // The middle of the span is at index -0.5, so a pill centred there would stick out on the
        // left.
        QTest::newRow("pill pushed in at the left")
            << drawing(u"d"_s, DrawingTool::PriceRange, {at(-3, 100), at(2, 104)}) << u"pill"_s << true;
        QTest::newRow("pill pushed in at the right")
            << drawing(u"d"_s, DrawingTool::DateRange, {at(97, 100), at(99.5, 104)}) << u"pill"_s << true;
        // Price 110 is the top of the pane, which leaves no room above the range. The correction
        // is vertical only, so the label must count as free.
        QTest::newRow("pill pushed down from the top only")
            << drawing(u"d"_s, DrawingTool::PriceRange, {at(50, 109), at(56, 110)}) << u"pill"_s << false;
        QTest::newRow("measure box pushed in at the left")
            << drawing(u"d"_s, DrawingTool::Measure, {at(-3, 100), at(1, 104)}) << u"measure"_s << true;
        // The empty braces take the default settings, under which the levels reach the left edge
        // and their labels stand there, away from the drawing's own points.
        QTest::newRow("levels extended to the left") << fib({at(40, 100), at(50, 105)}, {}) << u"fib"_s << true;
        QTest::newRow("levels from the drawing's left point") << fib({at(40, 100), at(50, 105)}, cut) << u"fib"_s
                                                              << false;
        QTest::newRow("levels cut by the left edge") << fib({at(-4, 100), at(50, 105)}, cut) << u"fib"_s << true;
        QTest::newRow("at the right, extended right") << fib({at(40, 100), at(50, 105)}, atRight) << u"fib"_s << true;
        QTest::newRow("at the drawing's right point") << fib({at(40, 100), at(50, 105)}, endsAtRight) << u"fib"_s
                                                      << false;
        // The label starts at the drawing's left point, yet there is too little room for it before
        // the right edge. Being pushed in makes it held, even though the same settings give a free
        // label at index 40.
        QTest::newRow("from a left point near the right edge, pushed in")
            << fib({at(98.5, 100), at(110, 105)}, cut) << u"fib"_s << true;
    }

    void labelsHeldAtASideEdge()
    {
        QFETCH(ChartDrawing, drawing);
        QFETCH(QString, kind);
        QFETCH(bool, held);
        DrawingsPainterInput in;
        in.drawings = {drawing};
        const DrawingsRenderData still = buildDrawingsRenderData(in, mapper());
        // Same drawing, with the chart panned by 3 px. The pan is small so that no label changes
        // between held and free, and the difference in x comes from the pan alone.
        const DrawingsRenderData panned = buildDrawingsRenderData(in, mapper(kPane, 3));
        const QList<const DrawingLabel *> before = still.labels(kind);
        const QList<const DrawingLabel *> after = panned.labels(kind);
        // Without this check a wrong kind would give two empty lists, and the loop below would
        // pass without comparing anything.
        QVERIFY(!before.isEmpty());
        QCOMPARE(after.size(), before.size());
        for (qsizetype i = 0; i < before.size(); ++i) {
            QCOMPARE(before[i]->held, held);
            QCOMPARE(after[i]->held, held);
            QCOMPARE(after[i]->box.x(), before[i]->box.x() + (held ? 0 : 3));
        }
    }

    void fibonacciLabelGoesBelowItsLineAtTheTop()
    {
        // Above the line the label would start at 8 - 16 - 3 = -11, outside the pane, so it goes 3
        // px below the line, to 11.
        QCOMPARE(fibLabelTopLeft(QSizeF(50, 16), QPointF(10, 8), false, QSizeF(200, 100)), QPointF(10, 11));
        // The flag aligns the label's right end with the anchor: x is 190 - 50 = 140. There is
        // room above, so y is 60 - 16 - 3 = 41.
        QCOMPARE(fibLabelTopLeft(QSizeF(50, 16), QPointF(190, 60), true, QSizeF(200, 100)), QPointF(140, 41));
    }

    void measureBoxBelowWhenThereIsRoomElseAbove()
    {
        const QSizeF pane(200, 100);
        // The box is centred on x 100, so it starts at 80, and keeps 8 px from the measured area.
        // Below, it spans 38 to 68 and fits in the height of 100.
        QCOMPARE(measureBoxTopLeft(QSizeF(40, 30), 100, QRectF(50, 10, 100, 20), pane), QPointF(80, 38));
        // Below the area the box would end at 80 + 8 + 30 = 118, past the pane, so it goes above:
        // 50 - 8 - 30 = 12.
        QCOMPARE(measureBoxTopLeft(QSizeF(40, 30), 100, QRectF(50, 50, 100, 30), pane), QPointF(80, 12));
    }

    void rangeStats_data()
    {
        QTest::addColumn<DrawingPoint>("p0");
        QTest::addColumn<DrawingPoint>("p1");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("percent");
        QTest::addColumn<QString>("elapsed");
        QTest::addColumn<bool>("hasVolume");
        // A percentage of a first price of 0 has no value, so a dash stands in its place while the
        // absolute change is still shown.
        QTest::newRow("a first price of 0") << at(10, 0) << at(12, 5) << u"+5.00"_s << u"—"_s << u"0d 2h 0m 0s"_s << true;
        QTest::newRow("a span of one day") << at(10, 100) << at(34, 99) << u"-1.00"_s << u"-1.00%"_s << u"1d 0h 0m 0s"_s
                                          << true;
        // The elapsed time comes from the two timestamps and is known outside the candles too:
        // from -3 to 4 is 7 hours. The volume needs a candle at every step, so it is left out
        // altogether rather than summed in part.
        QTest::newRow("left of the first candle") << at(-3, 100) << at(4, 101) << u"+1.00"_s << u"+1.00%"_s
                                                  << u"0d 7h 0m 0s"_s << false;
        QTest::newRow("over a candle without volume") << at(40, 100) << at(60, 101) << u"+1.00"_s << u"+1.00%"_s
                                                      << u"0d 20h 0m 0s"_s << false;
        QTest::newRow("right of the last candle") << at(95, 100) << at(101, 101) << u"+1.00"_s << u"+1.00%"_s
                                                  << u"0d 6h 0m 0s"_s << false;
    }

    void rangeStats()
    {
        QFETCH(DrawingPoint, p0);
        QFETCH(DrawingPoint, p1);
        QFETCH(QString, change);
        QFETCH(QString, percent);
        QFETCH(QString, elapsed);
        QFETCH(bool, hasVolume);
        QList<std::optional<double>> volumes(100, 10.0);
        // Only the row from 40 to 60 spans this candle, and one gap is enough to leave it without
        // a sum.
        volumes[50] = std::nullopt;
        const RangeStats stats = computeRangeStats(p0, p1, mapper(), volumes);
        QCOMPARE(rangeChangeText(stats.priceChange), change);
        QCOMPARE(rangePercentText(stats.percentChange), percent);
        QCOMPARE(rangeElapsedText(stats.elapsedMs), elapsed);
        QCOMPARE(stats.volumeSum.has_value(), hasVolume);
        if (hasVolume)
            QCOMPARE(*stats.volumeSum, 10.0 * (stats.bars + 1));
        // The candles at both ends count, hence bars + 1: from index 10 to 12 there are 2 bars but
        // 3 candles, which gives 30.00.
        QCOMPARE(measureLabelLines(stats).back(), hasVolume ? u"Candle volume: %1.00"_s.arg(10 * (stats.bars + 1))
                                                            : u"Candle volume: —"_s);
    }

    // The line and the selection handle land on the same logical pixels at ratio 1 and 2.
    void probesAtRatioOneAndTwo_data()
    {
        QTest::addColumn<double>("dpr");
        QTest::newRow("1") << 1.0;
        QTest::newRow("2") << 2.0;
    }

    void probesAtRatioOneAndTwo()
    {
        QFETCH(double, dpr);
        DrawingsPainterInput in;
        in.drawings = {drawing(u"h"_s, DrawingTool::Horizontal, {at(50, 100)}, 0xffff0000),
                       drawing(u"t"_s, DrawingTool::Triangle, {at(60, 108), at(80, 108), at(70, 92)}, 0xff0000ff)};
        in.selectedDrawingId = u"h"_s;
        const ChartCoordinateMapper map = mapper();
        const DrawingsRenderData data = buildDrawingsRenderData(in, map);
        QImage image((kPane * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
        // With the ratio set before the painter is created, painting uses logical coordinates on
        // an image that has dpr times as many pixels in each direction.
        image.setDevicePixelRatio(dpr);
        image.fill(Qt::white);
        QPainter painter(&image);
        paintDrawingsRenderData(painter, data);
        painter.end();
        const QPointF onLine = map.pointToOffset(at(30, 100));
        // The limits are loose because smoothing may blend a thin line with the white behind it.
        // An untouched white pixel still fails on green.
        QVERIFY(pixelAt(image, onLine, dpr).red() > 200 && pixelAt(image, onLine, dpr).green() < 120);
        const QPointF handle = map.pointToOffset(at(50, 100));
        // The line runs through the point itself; the sample 3 px lower tests the selection handle
        // around it.
        QCOMPARE(pixelAt(image, handle + QPointF(0, 3), dpr), QColor(255, 0, 0));
        // Inside the triangle: its fill at a tenth of its colour over white.
        const QColor fill = pixelAt(image, map.pointToOffset(at(70, 104)), dpr);
        // Blue at a tenth over white leaves the blue channel at 255 and takes red to about 255 *
        // 0.9 = 229, which lies between the limits. Bare white and solid blue both fail.
        QVERIFY(fill.blue() == 255 && fill.red() > 200 && fill.red() < 250);
        QCOMPARE(pixelAt(image, QPointF(780, 20), dpr), QColor(Qt::white));
    }

    void clippedPolygonKeepsTheCoveredArea_data()
    {
        QTest::addColumn<QPolygonF>("polygon");
        QTest::addColumn<double>("area");
        QTest::newRow("inside") << QPolygonF(QRectF(10, 10, 20, 10)) << 200.0;
        // Only x from 80 to 100 and y from 40 to 50 lie inside the clip: 20 * 10 = 200.
        QTest::newRow("over the corner") << QPolygonF(QRectF(80, 40, 40, 40)) << 200.0;
        // The band moves 1 px sideways for every 2 px down and is 10 px wide at any height. It
        // crosses the full clip height of 50, from x 25 at the top to x 50 at the bottom, so 10 *
        // 50 = 500 remains.
        QTest::newRow("a slanted band") << QPolygonF({QPointF(0, -50), QPointF(10, -50), QPointF(110, 150), QPointF(100, 150)})
                                        << 500.0;
        QTest::newRow("outside") << QPolygonF(QRectF(200, 10, 5, 5)) << 0.0;
    }

    void clippedPolygonKeepsTheCoveredArea()
    {
        QFETCH(QPolygonF, polygon);
        QFETCH(double, area);
        const QPolygonF cut = clippedPolygon(polygon, QRectF(0, 0, 100, 50));
        double twice = 0;
        // Sums the cross products of neighbouring corners, which gives twice the area with a sign
        // that depends on the direction of the corners. A repeated closing point adds nothing, and
        // an empty result skips the loop and leaves an area of 0.
        for (qsizetype i = 0; i < cut.size(); ++i) {
            const QPointF a = cut[i];
            const QPointF b = cut[(i + 1) % cut.size()];
            twice += a.x() * b.y() - b.x() * a.y();
        }
        QVERIFY(qAbs(qAbs(twice) / 2 - area) < 1e-6);
    }

    // A tall fill is painted in bands; the bands must add up to the fill painted whole, with no
    // seam between them, at ratio 1 and 2.
    void tallFillsPaintAsOneShape_data()
    {
        QTest::addColumn<double>("dpr");
        QTest::newRow("1") << 1.0;
        QTest::newRow("2") << 2.0;
    }

    void tallFillsPaintAsOneShape()
    {
        QFETCH(double, dpr);
        // The shape sticks out above and below the pane, and its fractional corners give slanted,
        // smoothed edges that cross every band boundary.
        const QPolygonF slanted({QPointF(100.3, -20), QPointF(140.7, -20), QPointF(420.2, 410), QPointF(380.6, 410)});
        DrawingsRenderData data;
        data.pane = kPane;
        // The item is put in by hand, so the pane has to be set by hand as well; no mapper is
        // involved here.
        data.items.push_back(DrawingFill{slanted, QColor(38, 166, 154, 40)});
        const auto paint = [&](bool whole) {
            QImage image((kPane * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(dpr);
            image.fill(Qt::white);
            QPainter painter(&image);
            if (whole) {
                painter.setClipRect(QRectF(QPointF(0, 0), kPane));
                painter.setRenderHint(QPainter::Antialiasing, true);
                painter.setPen(Qt::NoPen);
                painter.setBrush(QColor(38, 166, 154, 40));
                painter.drawPolygon(slanted);
            } else {
                paintDrawingsRenderData(painter, data);
            }
            return image;
        };
        const QImage whole = paint(true);
        const QImage banded = paint(false);
        int worst = 0;
        for (int y = 0; y < whole.height(); ++y) {
            for (int x = 0; x < whole.width(); ++x) {
                const QRgb a = whole.pixel(x, y);
                const QRgb b = banded.pixel(x, y);
                worst = std::max({worst, qAbs(qRed(a) - qRed(b)), qAbs(qGreen(a) - qGreen(b)), qAbs(qBlue(a) - qBlue(b))});
            }
        }
        // A difference of 2 leaves room for rounding at the smoothed edges. A row painted twice
        // would show clearly: red goes from 255 to about 221 after one coat and to about 192 after
        // two.
        QVERIFY2(worst <= 2, qPrintable(QString::number(worst)));
    }

    // Under a clip a pen strokes only its stretch near the clip, ends and repeated points included,
    // and the clip comes out exactly as when the whole pen is stroked.
    void penUnderAClipPaintsAsTheWholePen_data()
    {
        QTest::addColumn<double>("dpr");
        QTest::addColumn<QRectF>("clip");
        QTest::addColumn<bool>("roundCaps");
        QTest::newRow("1, a strip through the middle") << 1.0 << QRectF(197, 0, 9, 400) << true;
        QTest::newRow("1, a spot on a bend") << 1.0 << QRectF(240, 150, 20, 30) << true;
        QTest::newRow("1, at the first point") << 1.0 << QRectF(95, 180, 12, 40) << true;
        QTest::newRow("1, past the last point") << 1.0 << QRectF(395, 0, 30, 400) << true;
        // The repeated point is k = 40, at x = 100 + 5 * 40 = 300, in the middle of this strip. A
        // segment of zero length has no direction of its own, so the joins around it need a case
        // here and in the row with flat ends.
        QTest::newRow("1, at the repeated points") << 1.0 << QRectF(296, 0, 8, 400) << true;
        QTest::newRow("2, a strip through the middle") << 2.0 << QRectF(197.5, 0, 9, 400) << true;
        QTest::newRow("2, flat ends, mitred") << 2.0 << QRectF(296, 0, 8, 400) << false;
        // The pen ends at x 400, so nothing of it falls in this clip and both images must stay
        // white there.
        QTest::newRow("2, beside the pen") << 2.0 << QRectF(500, 0, 40, 400) << true;
    }

    void penUnderAClipPaintsAsTheWholePen()
    {
        QFETCH(double, dpr);
        QFETCH(QRectF, clip);
        QFETCH(bool, roundCaps);
        QPolygonF points;
        for (int k = 0; k <= 60; ++k) {
            points.append(QPointF(100 + 5 * k, 200 + 60 * std::sin(k / 2.0)));
            // A hand-drawn line repeats points where the pointer rested.
            if (k == 40)
                points.append(points.back());
        }
        // The colour is not opaque, so any part of the pen that were painted twice would come out
        // darker and break the exact comparison.
        const DrawingStroke pen{points, false, QColor(38, 166, 154, 200), 2.5, roundCaps};
        const auto paint = [&](const QRectF *cut) {
            QImage image((kPane * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(dpr);
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing, true);
            // Both runs clip the painter alike; only the rectangle handed to paintDrawingItem
            // differs. A null pointer there makes it stroke the whole pen, which serves as the
            // reference.
            painter.setClipRect(clip);
            paintDrawingItem(painter, pen, cut);
            return image;
        };
        QCOMPARE(paint(&clip), paint(nullptr));
    }

    // Lines run out to the pane's edges show no caps; drawn flat they take the quick line path.
    void linesToTheEdgesHaveFlatCaps()
    {
        DrawingsPainterInput in;
        in.drawings = {drawing(u"c"_s, DrawingTool::Channel, {at(40, 100), at(45, 104), at(42, 98)}),
                       drawing(u"r"_s, DrawingTool::AngleRuler, {at(40, 100), at(45, 104)})};
        const DrawingsRenderData data = buildDrawingsRenderData(in, mapper());
        int flat = 0;
        for (const DrawingPaintItem &item : data.items) {
            const auto *s = std::get_if<DrawingStroke>(&item);
            if (!s)
                continue;
            const auto onEdge = [](QPointF p) {
                return p.x() < 1e-6 || p.y() < 1e-6 || p.x() > kPane.width() - 1e-6 || p.y() > kPane.height() - 1e-6;
            };
            // A line run out to the edges has exactly two points, both on or beyond the border.
            // The tolerance in onEdge absorbs rounding from the clipping.
            const bool toEdges = s->points.size() == 2 && onEdge(s->points[0]) && onEdge(s->points[1]);
            // The other strokes keep round caps, except those thinner than 1 px.
            if (!toEdges)
                QVERIFY(s->roundCaps || s->width < 1);
            if (toEdges) {
                QVERIFY(!s->roundCaps);
                ++flat;
            }
        }
        // Counts the lines of both drawings together, so the test also fails if such a line is
        // lost or no longer reaches the edges.
        QCOMPARE(flat, 3);
    }

    // Labels are blitted from images kept between frames: a label lands on the same pixels the
    // second time, moved by whole pixels it looks the same, and its box sits where it was laid out.
    void labelsPaintTheSameFromKeptImages_data()
    {
        QTest::addColumn<double>("dpr");
        QTest::addColumn<double>("x");
        QTest::newRow("1") << 1.0 << 100.0;
        QTest::newRow("1, between pixels") << 1.0 << 100.37;
        QTest::newRow("2") << 2.0 << 100.0;
        QTest::newRow("2, between pixels") << 2.0 << 100.61;
    }

    void labelsPaintTheSameFromKeptImages()
    {
        QFETCH(double, dpr);
        QFETCH(double, x);
        const auto paintAt = [&](double left) {
            DrawingsPainterInput in;
            in.drawings = {drawing(u"p"_s, DrawingTool::LongPosition, {at(50, 100), at(55, 105), at(50, 95)})};
            DrawingsRenderData data = buildDrawingsRenderData(in, mapper());
            const DrawingLabel *label = data.firstLabel(u"pill"_s, u"p"_s);
            const QPointF by = QPointF(left, 200) - label->box.topLeft();
            // The label is copied before the items are replaced by it alone, so nothing else of
            // the position is painted and the surroundings stay white. Box and text position are
            // stored separately and must move by the same amount.
            DrawingLabel moved = *label;
            moved.box.translate(by);
            moved.textTopLeft += by;
            data.items = {moved};
            QImage image((kPane * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(dpr);
            image.fill(Qt::white);
            QPainter painter(&image);
            paintDrawingsRenderData(painter, data);
            painter.end();
            return std::pair{image, moved};
        };
        const auto [first, label] = paintAt(x);
        const QImage second = paintAt(x).first;
        QCOMPARE(second, first);
        // A shift of 3 logical pixels is 3 or 6 physical ones, so the fraction of the position
        // stays the same, for example 100.37 and 103.37, and the pixels can be compared exactly.
        const QImage shifted = paintAt(x + 3).first;
        // The box in physical pixels, widened to whole pixels and by 2 more on each side, so that
        // smoothed edges are compared too.
        const QRect box = QRectF(label.box.topLeft() * dpr, label.box.size() * dpr).toAlignedRect().adjusted(-2, -2, 2, 2);
        QCOMPARE(shifted.copy(box.translated(static_cast<int>(3 * dpr), 0)), first.copy(box));
        // Two pixels in from the lower left corner the sample meets the fill rather than the text.
        const QColor inside = pixelAt(first, label.box.topLeft() + QPointF(2, label.box.height() - 2), dpr);
        // The box's colour over white.
        const double a = label.fill.alphaF();
        for (const auto &[got, want] : {std::pair{inside.red(), label.fill.red()}, std::pair{inside.green(), label.fill.green()},
                                        std::pair{inside.blue(), label.fill.blue()}})
            QVERIFY(qAbs(got - (want * a + 255 * (1 - a))) <= 3);
        QCOMPARE(pixelAt(first, label.box.topLeft() - QPointF(2, 2), dpr), QColor(Qt::white));
        QCOMPARE(pixelAt(first, label.box.bottomRight() + QPointF(2, 2), dpr), QColor(Qt::white));
    }

    void dashesAreClippedToThePaneFirst()
    {
        // Starting a million pixels to the left, an unclipped line would yield tens of thousands
        // of dashes. Clipped first, 100 px remain and give 9 pieces, and the pattern begins at the
        // pane's edge, at x 0.
        const QList<QLineF> pieces = styledLinePieces(QPointF(-1e6, 10), QPointF(100, 10), FibLineStyle::Dashed, QSizeF(100, 50));
        QCOMPARE(pieces.size(), 9);
        QCOMPARE(pieces.front().p1(), QPointF(0, 10));
        // A line at y 60 lies below the pane's height of 50, so no piece is left.
        QVERIFY(styledLinePieces(QPointF(0, 60), QPointF(100, 60), FibLineStyle::Dotted, QSizeF(100, 50)).isEmpty());
    }
};

// Supplies main with the Qt application object that text layout and fonts depend on. The moc
// output is included after it because the Q_OBJECT class is declared in a source file and not in a
// header.
QTEST_MAIN(DrawingRenderTest)
#include "test_drawing_render.moc"
