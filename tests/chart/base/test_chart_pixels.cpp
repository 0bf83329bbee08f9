/*
 * Renders small charts into images and checks, pixel by pixel, where the pane views put ink and
 * where they must leave white. A data slot supplies the device pixel ratio or the label setup; the
 * test body then builds a ChartFixture, fixes the value range, adds and configures views, and only
 * after that renders or asks for render data. Expected positions are worked out by hand from the
 * plot size, so fixture size, value range and the yOf and xOf formulas have to change together.
 * Three tests draw one scene by two routes (direct or from a strip, direct or reduced, in halves
 * or in one pass) and compare the two images. The label overlap test paints nothing and reads
 * label boxes instead.
 */
#include <QTest>

#include <cmath>

#include "chart/base/axis_pane_view.h"
#include "chart/base/band_fill_pane_view.h"
#include "chart/base/crosshair_pane_view.h"
#include "chart/base/grid_pane_view.h"
#include "chart/base/half_painter.h"
#include "chart/base/histogram_pane_view.h"
#include "chart/base/line_pane_view.h"
#include "chart/base/marks_pane_view.h"
#include "chart/base/rules_pane_view.h"
#include "chart_fixture.h"

using namespace vantorel;
using namespace vantorel::test;
using namespace Qt::StringLiterals;

namespace {

// The pane of the fixture is 600 x 322 with a 60 px right axis and a 22 px bottom axis: a plot of
// 540 x 300 in which 90 .. 120 maps to y = (120 - v) * 10.
constexpr double kBottom = 90.0;
constexpr double kTop = 120.0;

// Holds only for a 300 px high plot whose range was set to kBottom .. kTop: 105 gives (120 - 105)
// * 10 = 150, and 10 px stand for one unit. Tests with another height or range must work out y
// themselves.
double yOf(double v)
{
    return (kTop - v) * 10.0;
}

// Stands for "nothing painted here". The margin lets through near-white, for example 241 in all
// three channels, so very faint ink counts as background; alpha is not looked at.
bool isWhite(const QColor &c)
{
    return c.red() > 240 && c.green() > 240 && c.blue() > 240;
}

// Compares red, green and blue separately, so a colour passes only if no channel is off by more
// than the tolerance. With the default of 12, (0, 0, 255) still matches (10, 10, 245) but not (0,
// 0, 240). Alpha is ignored.
bool near(const QColor &actual, const QColor &expected, int tolerance = 12)
{
    return std::abs(actual.red() - expected.red()) <= tolerance && std::abs(actual.green() - expected.green()) <= tolerance
           && std::abs(actual.blue() - expected.blue()) <= tolerance;
}

// Gives QVERIFY2 the colour that was really found, as #AARRGGBB, so a failure can be read without
// opening the image.
QByteArray describe(const QColor &c)
{
    return c.name(QColor::HexArgb).toUtf8();
}

// The column name and type have to match QFETCH(double, dpr) in the tests, because Qt Test looks
// the value up by that name at run time. Tests multiply logical positions by this ratio wherever
// they read the image directly.
void addDprRows()
{
    QTest::addColumn<double>("dpr");
    QTest::newRow("ratio 1") << 1.0;
    QTest::newRow("ratio 2") << 2.0;
}

} // namespace

// Qt Test runs the private slots as test functions and calls the slot with the same name plus
// _data first, once, to fill the table; the test then runs once per row. A renamed test therefore
// needs its data slot renamed with it.
class ChartPixelsTest : public QObject
{
    Q_OBJECT

private slots:
    void candleBodiesAndCurrentPriceTag_data() { addDprRows(); }
    void candleBodiesAndCurrentPriceTag();
    void gridLineAtItsValue_data() { addDprRows(); }
    void gridLineAtItsValue();
    void dashedRuleKeepsExactGaps_data() { addDprRows(); }
    void dashedRuleKeepsExactGaps();
    void axisLabelIsPaintedTheSameFromItsStrip_data() { addDprRows(); }
    void axisLabelIsPaintedTheSameFromItsStrip();
    void zeroBarPaintsNothing_data() { addDprRows(); }
    void zeroBarPaintsNothing();
    void nothingLeaksIntoTheAxisAfterZoomingIn_data() { addDprRows(); }
    void nothingLeaksIntoTheAxisAfterZoomingIn();
    void pointerTagTakesTheThemeColours_data() { addDprRows(); }
    void pointerTagTakesTheThemeColours();
    void reducedCandlesCoverWhatDirectOnesDo_data() { addDprRows(); }
    void reducedCandlesCoverWhatDirectOnesDo();
    void aWidePaneInHalvesPaintsAsInOnePass_data();
    void aWidePaneInHalvesPaintsAsInOnePass();
    void axisLabelsNeverCoverEachOther_data();
    void axisLabelsNeverCoverEachOther();
};

// Candles 3 and 4 cover the same prices in opposite directions, so one probe height, yOf(105) =
// 150, tells the rising colour from the falling one.
void ChartPixelsTest::candleBodiesAndCurrentPriceTag()
{
    QFETCH(double, dpr);
    // Rows are open, high, low, close. Candle 3 opens at 100 and closes at 110, so its body spans
    // y 100 .. 200, and its high of 115 takes the wick up to y = 50.
    std::vector<std::array<double, 4>> ohlc(20, {100, 101, 99, 100.5});
    ohlc[3] = {100, 115, 95, 110};
    ohlc[4] = {110, 112, 98, 100};
    ohlc[19] = {105, 108, 102, 105}; // a doji is not rising
    ChartFixture chart(20);
    chart.pane.setValueRange(kBottom, kTop);
    auto &candles = chart.pane.addView<CandlePaneView>();
    candles.setCandles(candlesOf(ohlc));
    candles.setWidths(16, 1);
    // The feature calls a close at its open rising for the tag, which this pane just paints.
    auto &tags = chart.pane.addView<RulesPaneView>(PaneLayer::Base, 1);
    // The rule sits above the tested candles, at y = 30, so its dashed line does not cross the
    // probes at y = 70 and y = 150.
    Rule current;
    current.at = 117;
    current.colour = probeTheme().rising;
    current.dash = DashPattern{2, 2};
    current.label = RuleLabel{u"117"_s, LabelStyle{10, 600, Qt::white, probeTheme().rising, 0, 4, 2},
                              RuleLabelPlacement::RightTag, QSizeF(60, 18), u"price-current-tag"_s};
    tags.setRules({current});

    const QImage image = chart.render(dpr);
    // The x range runs from -0.6 to 19.6, a span of 20.2 indices over 540 px. Candle 3 is
    // therefore centred at 3.6 / 20.2 * 540, about 96.2.
    const auto xOf = [](int i) { return (i + 0.6) / 20.2 * 540.0; };
    const ChartTheme theme = probeTheme();
    QVERIFY2(near(probe(image, xOf(3), yOf(105)), theme.rising), describe(probe(image, xOf(3), yOf(105))));
    QVERIFY2(near(probe(image, xOf(4), yOf(105)), theme.falling), describe(probe(image, xOf(4), yOf(105))));
    // Outside the body, beside the wick: background.
    QVERIFY(isWhite(probe(image, xOf(3) + 6, yOf(113))));
    // y = 70 lies between the wick's top at 50 and the body's top at 100, so this probe can only
    // hit the wick. The probe before it, 6 px to the side, would be inside the 16 px body if the
    // body reached this high.
    QVERIFY2(near(probe(image, xOf(3), yOf(113)), theme.rising), describe(probe(image, xOf(3), yOf(113))));
    // The doji's body is one device pixel high and falling.
    QVERIFY2(near(probe(image, xOf(19) + 5, yOf(105)), theme.falling), describe(probe(image, xOf(19) + 5, yOf(105))));

    // The tag is found by the key given in its RuleLabel. The rectangle is in logical pixels and
    // is asked for after rendering: 18 px high, centred on y = 30, so its top is at 21.
    const auto tag = chart.pane.itemRect(u"price-current-tag"_s);
    QVERIFY(tag);
    QCOMPARE(*tag, QRectF(540, yOf(117) - 9, 60, 18));
    QVERIFY2(near(probe(image, tag->left() + 1, tag->top() + 1), theme.rising), describe(probe(image, tag->left() + 1, tag->top() + 1)));
}

void ChartPixelsTest::gridLineAtItsValue()
{
    QFETCH(double, dpr);
    ChartFixture chart(20);
    chart.pane.setValueRange(kBottom, kTop);
    auto &grid = chart.pane.addView<GridPaneView>();
    // A step of 10 puts lines at 100 and 110, which are y = 200 and y = 100. Half-way, at 105,
    // there must be none.
    grid.setStyle(GridStyle{10.0, QColor(0, 0, 255), 1.0, 1.0, std::nullopt, 1.0});
    const QImage image = chart.render(dpr);
    // Looks down one column in the middle of the plot, with both end rows included. The pixel of
    // slack on either side allows for the line being moved to whole device pixels: for 110 at
    // ratio 2 it searches rows 198 .. 202.
    const auto blueInRows = [&](double from, double to) {
        for (int y = static_cast<int>(std::floor(from * dpr)); y <= static_cast<int>(std::ceil(to * dpr)); ++y) {
            if (near(image.pixelColor(static_cast<int>(300 * dpr), y), QColor(0, 0, 255)))
                return true;
        }
        return false;
    };
    QVERIFY(blueInRows(yOf(110) - 1, yOf(110) + 1));
    QVERIFY(blueInRows(yOf(100) - 1, yOf(100) + 1));
    QVERIFY(!blueInRows(yOf(105) - 3, yOf(105) + 3));
    // Not in the axis strip.
    QVERIFY(isWhite(probe(image, 570, yOf(110))));
}

// Walks along one device row and checks each pixel of the first 100 dash periods, so a single
// blurred or shifted pixel fails. At 5 px a period that is 500 px, which stays inside the 540 px
// plot.
void ChartPixelsTest::dashedRuleKeepsExactGaps()
{
    QFETCH(double, dpr);
    ChartFixture chart(20);
    chart.pane.setValueRange(kBottom, kTop);
    auto &rules = chart.pane.addView<RulesPaneView>();
    Rule guide;
    guide.at = 104.95; // y = 150.5: a 1 px line covers one whole pixel row
    guide.colour = QColor(255, 0, 0);
    guide.dash = DashPattern{2, 3, DashPattern::Phase::LineStart};
    rules.setRules({guide});
    const QImage image = chart.render(dpr);
    // The line covers y 150 .. 151. That is row 150 at ratio 1 and rows 300 and 301 at ratio 2,
    // where this picks 300, the upper one.
    const int row = static_cast<int>(std::floor(150.5 * dpr - 0.5));
    for (int k = 0; k < 100; ++k) {
        // Dash edges are computed in device pixels. For k = 1 the dash is 5 .. 6 and the gap 7 ..
        // 9 at ratio 1; at ratio 2 they are 10 .. 13 and 14 .. 19. The pattern has to start at x =
        // 0 for this to fit, hence Phase::LineStart.
        const int dashStart = static_cast<int>(5 * k * dpr);
        const int gapStart = static_cast<int>((5 * k + 2) * dpr);
        const int gapEnd = static_cast<int>((5 * k + 5) * dpr);
        for (int x = dashStart; x < gapStart; ++x)
            QVERIFY2(near(image.pixelColor(x, row), QColor(255, 0, 0), 16), qPrintable(u"dash pixel %1"_s.arg(x)));
        for (int x = gapStart; x < gapEnd; ++x)
            QVERIFY2(isWhite(image.pixelColor(x, row)), qPrintable(u"gap pixel %1"_s.arg(x)));
    }
    // The line stops at the plot's right edge.
    QVERIFY(isWhite(image.pixelColor(static_cast<int>(541 * dpr), row)));
}

// Image 0 is painted directly and image 1 from the cached strip. Each pass builds a new chart, so
// nothing is carried over from one mode to the other.
void ChartPixelsTest::axisLabelIsPaintedTheSameFromItsStrip()
{
    QFETCH(double, dpr);
    QImage images[2];
    std::optional<QRectF> labelRect;
    for (const bool cached : {false, true}) {
        ChartFixture chart(20);
        chart.pane.setValueRange(kBottom, kTop);
        auto &axis = chart.pane.addView<AxisPaneView>();
        AxisDefinition right;
        right.side = AxisSide::Right;
        right.reserved = 60;
        right.interval = 10.0;
        right.label = [](double v, const AxisFacts &) {
            return std::optional<AxisLabel>(
                AxisLabel{QString::number(v), 12, 400, QColor(0, 0, 0), {}, 0, u"price-axis-%1"_s.arg(v)});
        };
        axis.setAxes({right});
        axis.setStripsCached(cached);
        images[cached ? 1 : 0] = chart.render(dpr);
        // Copied out because the chart ends with this pass of the loop. The value kept for the
        // checks below is the one from the cached pass.
        labelRect = chart.pane.itemRect(u"price-axis-100"_s);
        // A second frame of the held axis comes from the same strip.
        if (cached) {
            chart.render(dpr);
            QCOMPARE(axis.strips().builds(), 1);
        }
    }
    QVERIFY(labelRect);
    // The text starts 8 px right of the plot's edge at 540 and is centred on its value, y = 200
    // for 100.
    QCOMPARE(labelRect->left(), 548.0);
    QCOMPARE(labelRect->center().y(), yOf(100));
    // Makes sure there is text at all, since two blank images would also be equal. The threshold
    // grows with the area of a device pixel: more than 5 dark pixels at ratio 1, more than 20 at
    // ratio 2.
    int dark = 0;
    for (int y = static_cast<int>(labelRect->top() * dpr); y < static_cast<int>(labelRect->bottom() * dpr); ++y) {
        for (int x = static_cast<int>(labelRect->left() * dpr); x < static_cast<int>(labelRect->right() * dpr); ++x)
            dark += images[0].pixelColor(x, y).lightness() < 128 ? 1 : 0;
    }
    QVERIFY2(dark > 5 * dpr * dpr, qPrintable(QString::number(dark)));
    // No tolerance here: raw pixel values are compared over the whole image, so a strip shifted by
    // a fraction of a pixel would show up as changed antialiasing.
    int differing = 0;
    for (int y = 0; y < images[0].height(); ++y) {
        for (int x = 0; x < images[0].width(); ++x)
            differing += images[0].pixel(x, y) != images[1].pixel(x, y) ? 1 : 0;
    }
    QCOMPARE(differing, 0);
}

void ChartPixelsTest::zeroBarPaintsNothing()
{
    QFETCH(double, dpr);
    // With no bottom axis the plot is 540 x 100, and -10 .. 10 gives 5 px a unit with zero at y =
    // 50. The bar of 5 spans y 25 .. 50 and the bar of -5 spans 50 .. 75.
    ChartFixture chart(4, QSizeF(600, 100), 60, 0);
    chart.pane.setValueRange(-10, 10);
    auto &bars = chart.pane.addView<HistogramPaneView>();
    bars.setValues(makeSeries({0.0, 5.0, 0.0, -5.0}));
    bars.setBarWidth(10);
    // Zero takes the positive colour here, so a bar drawn with a minimum height would show as
    // green in the probes around y = 50.
    bars.setColours([](int, double v) { return v >= 0 ? QColor(0, 160, 0) : QColor(210, 0, 0); });
    const QImage image = chart.render(dpr);
    const auto xOf = [](int i) { return (i + 0.6) / 4.2 * 540.0; };
    for (const double y : {48.0, 49.5, 50.0, 50.5, 52.0}) {
        QVERIFY2(isWhite(probe(image, xOf(0), y)), qPrintable(QString::number(y)));
        QVERIFY2(isWhite(probe(image, xOf(2), y)), qPrintable(QString::number(y)));
    }
    QVERIFY(near(probe(image, xOf(1), 40), QColor(0, 160, 0)));
    QVERIFY(near(probe(image, xOf(3), 60), QColor(210, 0, 0)));
    // Five pixels above the bar's top at y = 25, which shows that the bar ends at its value.
    QVERIFY(isWhite(probe(image, xOf(1), 20)));
}

void ChartPixelsTest::nothingLeaksIntoTheAxisAfterZoomingIn()
{
    QFETCH(double, dpr);
    ChartFixture chart(50);
    chart.pane.setValueRange(kBottom, kTop);
    auto &candles = chart.pane.addView<CandlePaneView>();
    // Tall, wide candles and a thick line, so that anything escaping the plot's clip leaves plenty
    // of ink. At zoom 4 the candles are about 43 px apart and 40 px wide, almost without gaps.
    candles.setCandles(candlesOf(std::vector<std::array<double, 4>>(50, {95, 119, 91, 115})));
    candles.setWidths(40, 1.4);
    auto &line = chart.pane.addView<LinePaneView>();
    line.setValues(makeSeries(std::vector<double>(50, 105.0)));
    LineStyle style;
    style.colour = QColor(0, 0, 255);
    style.width = 8;
    line.setStyle(style);
    // The zoomed content is 4 * 540 = 2160 px wide and moved left by 810, so the plot shows its
    // stretch 810 .. 1350. Candles and line go on past both edges, and the right edge really has
    // something to cut off.
    chart.transform.setValue(ViewTransform::uniform(4, -540 * 1.5));

    const QImage image = chart.render(dpr);
    // Counts over the full height of the image, from the first device column right of the plot. No
    // view paints an axis in this chart, so one non-white pixel there is a leak.
    int painted = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = static_cast<int>(540 * dpr); x < image.width(); ++x)
            painted += isWhite(image.pixelColor(x, y)) ? 0 : 1;
    }
    QCOMPARE(painted, 0);
    // The series do reach the plot's right edge.
    QVERIFY(!isWhite(image.pixelColor(static_cast<int>(540 * dpr) - 1, static_cast<int>(yOf(105) * dpr))));
}

void ChartPixelsTest::pointerTagTakesTheThemeColours()
{
    QFETCH(double, dpr);
    ChartFixture chart(20);
    chart.pane.setValueRange(kBottom, kTop);
    auto &crosshair = chart.pane.addView<CrosshairPaneView>(chart.model.crosshair(), u"price"_s);
    CrosshairStyle style;
    style.pointerTag = [](double v) { return QString::number(v, 'f', 2); };
    style.pointerTagKey = u"price-pointer-tag"_s;
    style.tagSize = QSizeF(60, 18);
    crosshair.setStyle(style);
    // The pointer carries the same "price" key the view was built with, and its value and y
    // describe the same spot, 105 and 150.
    chart.model.crosshair().setPointer(CrosshairPointer{u"price"_s, 105.0, yOf(105)});
    const QImage image = chart.render(dpr);
    const auto tag = chart.pane.itemRect(u"price-pointer-tag"_s);
    QVERIFY(tag);
    QVERIFY(tag->right() <= 600 && tag->left() >= 540);
    // Inside the tag, clear of its rounded corners and its text: primary.
    QVERIFY2(near(probe(image, tag->left() + 2, tag->center().y()), probeTheme().primary),
             describe(probe(image, tag->left() + 2, tag->center().y())));
    // The 2 on 3 pointer line runs from the pane's left edge to the plot's right edge.
    const int row = static_cast<int>(yOf(105) * dpr);
    bool dashes = false;
    for (int y = row - 1; y <= row; ++y)
        dashes = dashes || !isWhite(image.pixelColor(static_cast<int>(0.5 * dpr), y));
    QVERIFY(dashes);
    QVERIFY(isWhite(probe(image, 3.5, yOf(105))) && isWhite(probe(image, 3.5, yOf(105) - 0.6)));
}

void ChartPixelsTest::reducedCandlesCoverWhatDirectOnesDo()
{
    // 3000 candles on 600 px: 5 candles per logical pixel. Drawn one per device column, the
    // candles cover the same pixels as when each is drawn one device pixel wide.
    QFETCH(double, dpr);
    const CandleSeries series = generatedCandles(31, 3000);
    QImage images[2];
    for (const bool reduced : {false, true}) {
        ChartFixture chart(3000, QSizeF(660, 322), 60, 22);
        auto &candles = chart.pane.addView<CandlePaneView>();
        candles.setCandles(series);
        // One device pixel whatever the ratio: 1 logical pixel at ratio 1 and half of one at ratio
        // 2.
        candles.setWidths(1.0 / dpr, 1.0 / dpr);
        candles.setReduction(reduced);
        // The value range comes from the candles themselves, so the highest and lowest wicks fit
        // the plot. The any flag has to be checked first, because min and max of an empty range
        // would say nothing.
        const RangeExtremes all = candles.extremes(IndexRange{0, 2999});
        QVERIFY(all.any);
        chart.pane.setValueRange(all.min, all.max);
        images[reduced ? 1 : 0] = chart.render(dpr);
        // Confirms that the two images came from different routes. Without it, a reduction that
        // silently stayed off would compare the direct drawing with itself.
        QCOMPARE(candles.renderData(chart.pane.context(dpr)).reduced, reduced);
    }
    int differing = 0;
    int covered = 0;
    for (int y = 0; y < images[0].height(); ++y) {
        for (int x = 0; x < images[0].width(); ++x) {
            // Only ink or no ink is compared, not colour, because one column stands for several
            // candles that may rise or fall.
            const bool a = !isWhite(images[0].pixelColor(x, y));
            const bool b = !isWhite(images[1].pixelColor(x, y));
            covered += a ? 1 : 0;
            differing += a != b ? 1 : 0;
        }
    }
    QVERIFY(covered > 0);
    // One pixel in a hundred may differ: at ratio 1 that is 660 * 322 / 100 = 2125 pixels.
    QVERIFY2(differing <= images[0].width() * images[0].height() / 100,
             qPrintable(u"%1 of %2 pixels differ, %3 covered"_s.arg(differing).arg(images[0].width() * images[0].height()).arg(covered)));
}

// The fewest column is a lower bound on the labels kept, since dropping them all would also avoid
// overlap. In clearAt, NaN means the axis has no band to keep free.
void ChartPixelsTest::axisLabelsNeverCoverEachOther_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("fontSize");
    QTest::addColumn<double>("interval");
    QTest::addColumn<double>("clearAt");
    QTest::addColumn<int>("fewest");
    const double none = std::numeric_limits<double>::quiet_NaN();
    const int bottom = int(AxisSide::Bottom);
    const int right = int(AxisSide::Right);
    // 20 candles over 540 px of plot: 27 px a candle.
    QTest::newRow("short time labels, every candle") << bottom << u"05:00"_s << 10.0 << 1.0 << none << 10;
    QTest::newRow("long time labels, every candle") << bottom << u"12-18 05:00"_s << 10.0 << 1.0 << none << 5;
    QTest::newRow("long time labels, large text") << bottom << u"2026-12-18"_s << 14.0 << 2.0 << none << 3;
    // Prices 90 .. 120 over 300 px: 10 px a unit.
    QTest::newRow("prices far apart") << right << u"100.00"_s << 10.0 << 5.0 << none << 7;
    // 31 values only 10 px apart cannot all hold text of size 14, so this row forces thinning on
    // the vertical axis.
    QTest::newRow("prices 1 apart, large text") << right << u"100.00"_s << 14.0 << 1.0 << none << 10;
    QTest::newRow("the current price's band") << right << u"100.00"_s << 10.0 << 5.0 << 105.0 << 5;
    QTest::newRow("a band at the top") << right << u"100.00"_s << 10.0 << 5.0 << 120.0 << 5;
}

// What a short pane, a narrow plot or a large text size would pile up is thinned out instead, and
// the current price's tag keeps its stretch of the axis.
void ChartPixelsTest::axisLabelsNeverCoverEachOther()
{
    QFETCH(int, side);
    QFETCH(QString, text);
    QFETCH(double, fontSize);
    QFETCH(double, interval);
    QFETCH(double, clearAt);
    QFETCH(int, fewest);
    ChartFixture chart(20);
    chart.pane.setValueRange(kBottom, kTop);
    auto &axes = chart.pane.addView<AxisPaneView>();
    AxisDefinition axis;
    axis.side = AxisSide(side);
    axis.reserved = side == int(AxisSide::Right) ? 60 : 22;
    axis.interval = interval;
    // The same text at every position gives equally wide labels, so the result depends on spacing
    // and font size alone. The lambda holds references to this function's locals and must not
    // outlive it.
    axis.label = [&](double, const AxisFacts &) {
        return std::optional<AxisLabel>(AxisLabel{text, fontSize, 400, QColor(0, 0, 0), {}, 0, {}});
    };
    constexpr double kBand = 20;
    // NaN compares unequal to everything, itself included, so the sentinel needs std::isnan rather
    // than ==.
    if (!std::isnan(clearAt))
        axis.keepClear = [clearAt] { return std::vector<AxisClearBand>{{clearAt, kBand}}; };
    axes.setAxes({axis});
    const PaneContext context = chart.pane.context(1.0);
    // The boxes are checked as laid out, without rendering, so a failure points at the thinning
    // and not at the painting.
    const LabelRenderData &data = axes.renderData(context);
    QVERIFY2(int(data.labels.size()) >= fewest, qPrintable(QString::number(data.labels.size())));
    for (std::size_t i = 0; i < data.labels.size(); ++i) {
        // Tests each pair once. QRectF::intersects is false for boxes that merely share an edge,
        // so labels may touch.
        for (std::size_t j = i + 1; j < data.labels.size(); ++j)
            QVERIFY2(!data.labels[i].box.intersects(data.labels[j].box), qPrintable(u"labels %1 and %2"_s.arg(i).arg(j)));
        if (!std::isnan(clearAt)) {
            const double y = yOf(clearAt);
            // A box has to lie wholly above or wholly below the band. For 105 the band is y 140 ..
            // 160, so a label must end at 140 or higher up, or start at 160 or lower down.
            QVERIFY(data.labels[i].box.bottom() <= y - kBand / 2 || data.labels[i].box.top() >= y + kBand / 2);
        }
    }
}

// QTEST_MAIN sets up a GUI application, which drawing text needs. The .moc include must follow the
// class, because Q_OBJECT is used in a .cpp file.
QTEST_MAIN(ChartPixelsTest)
#include "test_chart_pixels.moc"

void ChartPixelsTest::aWidePaneInHalvesPaintsAsInOnePass_data()
{
    // Has to come first: it adds the dpr column that the extra row below fills.
    addDprRows();
    // The split column is one whose logical offset is exact at this ratio.
    QTest::newRow("ratio 1.25") << 1.25;
}

// A pane as wide as a chart is drawn in two halves on two threads: every view, the lines, the
// cloud, the candles and the text marks, lands on the pixels one pass gives, also across the
// middle column and with the axis painted between two runs of halves.
void ChartPixelsTest::aWidePaneInHalvesPaintsAsInOnePass()
{
    QFETCH(double, dpr);
    constexpr int kCount = 300;
    const CandleSeries series = generatedCandles(47, kCount);
    ChartFixture chart(kCount, QSizeF(1000, 322), 60, 22);
    // The trailing number sets the paint order: grid 0, candles 1, axis 2, lines and cloud 3,
    // marks 4. Moving the axis to either end would leave one run of halves and lose the case
    // tested here.
    auto &grid = chart.pane.addView<GridPaneView>(0);
    grid.setStyle(GridStyle{5.0, QColor(0, 0, 255), 0.3, 0.8, std::nullopt, 1.0});
    auto &candles = chart.pane.addView<CandlePaneView>(1);
    candles.setCandles(series);
    candles.setWidths(2.2, 1);
    // An axis between the runs, drawn on this thread alone.
    auto &axes = chart.pane.addView<AxisPaneView>(2);
    AxisDefinition right;
    right.side = AxisSide::Right;
    right.label = [](double v, const AxisFacts &) { return std::optional<AxisLabel>(AxisLabel{QString::number(v)}); };
    axes.setAxes({right});
    const std::vector<double> &close = *series.close;
    std::vector<double> upper(close.size()), lower(close.size());
    for (std::size_t i = 0; i < close.size(); ++i) {
        // The sine stays within -1 .. 1, so the upper line runs 0.5 to 2.5 above the close. With
        // the lower one 1.5 below it, the cloud is at least 2 units high and its edges do not
        // cross.
        upper[i] = close[i] + 1.5 + std::sin(double(i) / 9.0);
        lower[i] = close[i] - 1.5;
    }
    const QColor colours[] = {QColor(255, 140, 0), QColor(0, 150, 200, 180), QColor(120, 0, 160)};
    for (int l = 0; l < 3; ++l) {
        auto &line = chart.pane.addView<LinePaneView>(3);
        LineStyle style;
        style.colour = colours[l];
        style.width = 1.2 + 0.4 * l;
        if (l == 2)
            style.dash = DashPattern{4, 3};
        line.setStyle(style);
        // Copies the vector on purpose: upper and lower are still needed after the loop, where the
        // cloud takes them over by move.
        line.setValues(makeSeries(std::vector<double>(l == 0 ? upper : l == 1 ? lower : close)));
    }
    auto &cloud = chart.pane.addView<BandFillPaneView>(3);
    cloud.setSeries(makeSeries(std::move(upper)), makeSeries(std::move(lower)), 20);
    cloud.setColour(QColor(0, 160, 0, 60));
    auto &marks = chart.pane.addView<MarksPaneView>(PaneLayer::Base, 4);
    std::vector<IndexedMark> bubbles;
    // Steps of 3 alternate odd and even indices, so text bubbles and circles take turns: 0 is a
    // circle, 3 a bubble reading 4, 6 a circle. The 100 marks spread over the whole width, the
    // middle included.
    for (int i = 0; i < kCount; i += 3) {
        PointMark bubble;
        bubble.shape = i % 2 ? MarkShape::TextBubble : MarkShape::Circle;
        bubble.colour = i % 2 ? QColor(200, 0, 0) : QColor(0, 0, 0);
        bubble.text = QString::number(i % 9 + 1);
        bubble.size = i % 2 ? 12 : 4;
        bubble.offset = QPointF(0, -10);
        bubbles.push_back(IndexedMark{i, close[std::size_t(i)], bubble, {}});
    }
    marks.setMarks(std::move(bubbles));
    const RangeExtremes all = candles.extremes(IndexRange{0, kCount - 1});
    // The margin of 3 leaves room for the upper line, which reaches up to 2.5 above a close, and
    // for the lower one at 1.5 below.
    chart.pane.setValueRange(all.min - 3, all.max + 3);

    const QImage halves = chart.render(dpr);
    // Inside a half nothing is split again: the same pane in one pass.
    QImage whole;
    // The render runs as the second half, with an empty first one. Its result is read right after
    // the call, which relies on paintInHalves returning only when both halves are done.
    paintInHalves([] {}, [&] { whole = chart.render(dpr); });
    QCOMPARE(halves.size(), whole.size());
    // QImage equality is exact, so a rounding difference of one colour step in a single pixel
    // fails. Sizes are compared first to give a clearer message.
    QVERIFY(halves == whole);
    // The middle columns carry ink of the lines, so a seam there would show.
    int inked = 0;
    for (int y = 0; y < halves.height(); ++y) {
        // Six device columns around the middle, 497 .. 502 at ratio 1, well inside the plot that
        // ends at 940.
        for (int x = halves.width() / 2 - 3; x <= halves.width() / 2 + 2; ++x)
            inked += isWhite(halves.pixelColor(x, y)) ? 0 : 1;
    }
    QVERIFY(inked > 0);
}
