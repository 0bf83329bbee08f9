/*
 * Paints the breakout chart and its legend swatches into small images and probes single pixels for
 * the expected colours. JSON rows go through the real parsers into chart inputs, a painter draws
 * them on a plain grey background, and the probes look at positions worked out by hand from the
 * price range and the row positions. Tables name their colours as inks, which are turned into real
 * colours under the rising-colour setting of the row. That setting is shared state, so each test
 * applies it before it builds a painter. The repaint tests compare two painters instead of pixels.
 */
#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>
#include <QTest>

#include <cmath>
#include <functional>

#include "chart/base/text_metrics_cache.h"
#include "foundation/settings/theme_tokens.h"
#include "panels/scanner/painters/breakout_dot_style.h"
#include "panels/scanner/painters/breakout_legend_marker_painter.h"
#include "panels/scanner/painters/breakout_level_chart_painter.h"
#include "panels/scanner/painters/marker_colors.h"
#include "panels/scanner/painters/status_dot_painter.h"
#include "panels/scanner/painters/trade_entry_marker_painter.h"
#include "rising_color_rows.h"

using namespace vantorel;
using namespace vantorel::test;
using namespace Qt::StringLiterals;

namespace {

// A 400 x 200 box: prices in the upper 144 px, the confidence strip from y = 152 to the bottom.
constexpr int kWidth = 400;
constexpr int kHeight = 200;
// The grey tones are far apart per channel (32, 96 and 224), so background, grid and label colours
// cannot be mistaken for one another within the tolerances used here.
const QColor kBackground = QColor::fromRgb(0x20, 0x20, 0x20);
const QColor kGrid = QColor::fromRgb(0x60, 0x60, 0x60);
const QColor kLabel = QColor::fromRgb(0xE0, 0xE0, 0xE0);
// Prices 100 and 110 and no levels: 99.4 .. 110.6 over 144 px.
constexpr double kY100 = 144.0 - 0.6 / 11.2 * 144.0;
// Every row at one price: the line lies at 94 % of the price area.
constexpr double kFlatY = 0.94 * 144.0;

// Selects the painter call: the whole picture, the part that can be kept, or the selection on its
// own.
enum class Layers { Both, Base, Selection };

// A table row can name Rising or Falling without knowing the setting; inkOf() turns the name into
// green or red when the test runs.
enum class Ink { Background, Rising, Falling, Surface, Amber, Cyan, Orange, FailedRing, Price, Confidence, White };

QColor inkOf(Ink ink, RisingColor rising)
{
    const QColor green = QColor::fromRgba(0xFF22C55E);
    const QColor red = QColor::fromRgba(0xFFEF4444);
    switch (ink) {
    case Ink::Background:
        return kBackground;
    case Ink::Rising:
        return rising == RisingColor::Green ? green : red;
    case Ink::Falling:
        return rising == RisingColor::Green ? red : green;
    case Ink::Surface:
        return darkTheme().surface;
    case Ink::Amber:
        return QColor::fromRgba(0xFFFFC107);
    case Ink::Cyan:
        return QColor::fromRgba(0xFF18FFFF);
    case Ink::Orange:
        return QColor::fromRgba(0xFFFF9800);
    case Ink::FailedRing:
        return rising == RisingColor::Green ? darkTheme().error : QColor::fromRgba(0xFF4CAF50);
    case Ink::Price:
        return QColor::fromRgba(0xFF38BDF8);
    case Ink::Confidence:
        return QColor::fromRgba(0xFFA78BFA);
    case Ink::White:
        return Qt::white;
    }
    // Each ink returns above; this line gives the function a value on the path after the switch.
    return {};
}

// The largest difference in one channel, ignoring alpha. Grid against background is 64, well over
// the default tolerance of 24 in near().
int distance(const QColor &a, const QColor &b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

bool near(const QColor &actual, const QColor &expected, int tolerance = 24)
{
    return distance(actual, expected) <= tolerance;
}

QByteArray describe(const QColor &c)
{
    return c.name(QColor::HexArgb).toUtf8();
}

// Takes logical coordinates and truncates to the device pixel that holds them: at ratio 2, x = 390
// reads column 780, and at ratio 1, kFlatY = 135.36 reads row 135.
QColor at(const QImage &image, double x, double y)
{
    const double dpr = image.devicePixelRatio();
    return image.pixelColor(int(x * dpr), int(y * dpr));
}

// The pixel of the rows around y that stands out most from the background: where a thin
// antialiased line crosses the column x.
QColor strongestNear(const QImage &image, double x, double y)
{
    // Starting from the background means that it is returned when no row differs from it.
    // Coordinates are used as device pixels, so this helper fits images of ratio 1.
    QColor best = kBackground;
    for (int row = int(y) - 1; row <= int(y) + 1; ++row) {
        const QColor c = image.pixelColor(int(x), row);
        if (distance(c, kBackground) > distance(best, kBackground))
            best = c;
    }
    return best;
}

// toY is exclusive. The tolerance is wider than the default because text and sloping lines are
// antialiased and may not reach their full colour.
bool columnHas(const QImage &image, int x, int fromY, int toY, const QColor &colour)
{
    for (int y = fromY; y < toY; ++y) {
        if (near(image.pixelColor(x, y), colour, 40))
            return true;
    }
    return false;
}

bool rectHas(const QImage &image, const QRect &rect, const QColor &colour)
{
    for (int x = rect.left(); x <= rect.right(); ++x) {
        // QRect::bottom() is the last row inside the rectangle, while columnHas() stops before its
        // end, hence the + 1.
        if (columnHas(image, x, rect.top(), rect.bottom() + 1, colour))
            return true;
    }
    return false;
}

// Works out the opaque colour left by a translucent one. The label grey at 0.75 over the
// background is 224 * 0.75 + 32 * 0.25 = 176 in each channel.
QColor over(const QColor &top, double opacity, const QColor &below)
{
    const auto mix = [&](int a, int b) { return int(std::lround(a * opacity + b * (1 - opacity))); };
    return QColor(mix(top.red(), below.red()), mix(top.green(), below.green()), mix(top.blue(), below.blue()));
}

// Adds the price to a row that may already carry levels, an event or a timestamp; a price already
// in it is replaced.
QJsonObject priced(double price, QJsonObject row = {})
{
    row.insert(u"price"_s, price);
    return row;
}

// Evenly spaced fractions of the width: three rows give 0, 0.5 and 1, which is x = 0, 200 and 400.
// A single row gets 0, which avoids dividing by zero.
std::vector<double> spread(int count)
{
    std::vector<double> positions;
    for (int i = 0; i < count; ++i)
        positions.push_back(count > 1 ? double(i) / (count - 1) : 0.0);
    return positions;
}

// Each call builds new shared lists, so two charts made from equal data still hold different
// pointers. The repaint tests depend on that difference. A selected index of -1 means no
// selection.
BreakoutChartInputs chartOf(const QJsonArray &rows, std::vector<double> positions, const QJsonArray &trades = {},
                            int selected = -1)
{
    BreakoutChartInputs in;
    in.rows = replayRowsOf(rows);
    in.positions = std::make_shared<const std::vector<double>>(std::move(positions));
    in.trades = tradeOutcomeRowsOf(trades);
    in.selectedIndex = selected;
    in.colorScheme = darkTheme();
    in.gridColor = kGrid;
    in.labelColor = kLabel;
    return in;
}

QImage blank(double dpr = 1.0)
{
    // The pixel size grows with the ratio while painting stays in logical units, so the same 400 x
    // 200 layout fills the image at ratio 2 as well.
    QImage image(QSize(kWidth, kHeight) * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(kBackground);
    return image;
}

// Both, Base and Selection each start from a blank background, so whatever differs from it was
// painted by the chosen layer.
QImage painted(const BreakoutChartInputs &in, double dpr = 1.0, Layers layers = Layers::Both)
{
    QImage image = blank(dpr);
    QPainter painter(&image);
    TextMetricsCache texts;
    const BreakoutLevelChartPainter chart(in);
    const QSizeF size(kWidth, kHeight);
    if (layers == Layers::Both)
        chart.paint(painter, size, texts);
    else if (layers == Layers::Base)
        chart.paintBase(painter, size, texts);
    else
        chart.paintSelection(painter, size);
    return image;
}

// Rows at one price with the event row in the middle, at x = 200.
BreakoutChartInputs flatWithEvent(const QJsonObject &event)
{
    // The outer rows give the chart enough prices to draw and carry no event, so a marker at x =
    // 200 can come from the middle row alone.
    return chartOf({priced(100), priced(100, event), priced(100)}, {0.2, 0.5, 0.8});
}

// One hour apart, so that an entry at 00:30 falls exactly halfway.
const QString kFirst = u"2024-05-01T00:00:00Z"_s;
const QString kLast = u"2024-05-01T01:00:00Z"_s;

} // namespace

Q_DECLARE_METATYPE(Ink)
Q_DECLARE_METATYPE(Layers)

class ScannerPaintersTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { startWithTestPreferences(); }
    void cleanupTestCase() { dropTestPreferences(); }

    void tooFewPricesDrawNothing_data();
    void tooFewPricesDrawNothing();
    // QtTest finds a table by the test's name plus _data, so tests that vary by nothing but the
    // setting need their own slot that forwards to the shared helper.
    void flatPricesRunAt94PercentOfThePlot_data() { settingsOnly(); }
    void flatPricesRunAt94PercentOfThePlot();
    void levelsAtOrBelowZeroDoNotWidenTheRange_data();
    void levelsAtOrBelowZeroDoNotWidenTheRange();
    void priceLineStartsAtTheFirstPrice_data() { settingsOnly(); }
    void priceLineStartsAtTheFirstPrice();
    void levelLinesTakeTheMarketColours_data() { settingsOnly(); }
    void levelLinesTakeTheMarketColours();
    void aRunOfOneEventShowsOneMarker_data();
    void aRunOfOneEventShowsOneMarker();
    void markerOfEachEvent_data();
    void markerOfEachEvent();
    void confidenceStrip_data();
    void confidenceStrip();
    void tradeEntries_data();
    void tradeEntries();
    void gridLinesLieOnTheirRows_data();
    void gridLinesLieOnTheirRows();
    void selectedPoint_data();
    void selectedPoint();
    void layersPaintTheirOwnParts_data() { settingsOnly(); }
    void layersPaintTheirOwnParts();
    void valueLabelsInTheLabelColour_data() { settingsOnly(); }
    void valueLabelsInTheLabelColour();
    void chartRepaintDecision_data();
    void chartRepaintDecision();
    void legendSwatches_data();
    void legendSwatches();
    void legendRepaintDecisions_data() { settingsOnly(); }
    void legendRepaintDecisions();

private:
    // Not a slot, so QtTest does not run it as a test of its own.
    static void settingsOnly()
    {
        const auto row = risingColorRows();
        for (const RisingColor rising : kBothSettings)
            row("chart", rising);
    }
};

// Each row leaves fewer than two usable prices or a list of positions that does not match the
// rows. Text that is no number, zero and negative prices do not count, and levels on the remaining
// row do not make up for them.
void ScannerPaintersTest::tooFewPricesDrawNothing_data()
{
    const auto row = risingColorRows();
    QTest::addColumn<QJsonArray>("rows");
    QTest::addColumn<int>("positions");
    for (const RisingColor rising : kBothSettings) {
        row("one usable price with levels", rising)
            << QJsonArray{QJsonObject{{u"price"_s, 100}, {u"support_level"_s, 90}, {u"resistance_level"_s, 110}},
                          QJsonObject{{u"price"_s, u"abc"_s}}}
            << 2;
        row("second price zero", rising) << QJsonArray{priced(100), priced(0)} << 2;
        row("second price negative text", rising) << QJsonArray{priced(100), QJsonObject{{u"price"_s, u"-3"_s}}} << 2;
        row("no rows", rising) << QJsonArray{} << 0;
        row("positions not one per row", rising) << QJsonArray{priced(100), priced(110)} << 1;
    }
}

// Index 0 is selected so that a selection drawn too early would show up. The images must match
// exactly, without a tolerance.
void ScannerPaintersTest::tooFewPricesDrawNothing()
{
    QFETCH(RisingColor, rising);
    QFETCH(QJsonArray, rows);
    QFETCH(int, positions);
    useRisingColor(rising);
    // Not even the grid, the labels or the selected point.
    QCOMPARE(painted(chartOf(rows, spread(positions), {}, 0)), blank());
}

// Equal prices have no span to scale by, yet the line must land at a fixed height: 0.94 * 144 =
// 135.36. The probes 4 px above and below read rows 131 and 139, clear of the line and of the grid
// lines at 108 and 144.
void ScannerPaintersTest::flatPricesRunAt94PercentOfThePlot()
{
    QFETCH(RisingColor, rising);
    useRisingColor(rising);
    const QImage image = painted(chartOf({priced(50000), priced(50000), priced(50000)}, spread(3)));
    QVERIFY2(near(at(image, 200, kFlatY), inkOf(Ink::Price, rising)), describe(at(image, 200, kFlatY)));
    QVERIFY(near(at(image, 200, kFlatY - 4), kBackground));
    QVERIFY(near(at(image, 200, kFlatY + 4), kBackground));
}

void ScannerPaintersTest::levelsAtOrBelowZeroDoNotWidenTheRange_data()
{
    const auto row = risingColorRows();
    QTest::addColumn<QString>("key");
    QTest::addColumn<QJsonValue>("level");
    QTest::addColumn<double>("lineY");
    // The price line crosses x = 200 at 105: y 72 over 99.4 .. 110.6, y 18.4 over 46.4 .. 110.6.
    for (const RisingColor rising : kBothSettings) {
        row("support 0", rising) << u"support_level"_s << QJsonValue(0) << 72.0;
        row("negative resistance", rising) << u"resistance_level"_s << QJsonValue(-5) << 72.0;
        row("negative support as text", rising) << u"support_level"_s << QJsonValue(u"-1"_s) << 72.0;
        row("resistance that is no number", rising) << u"resistance_level"_s << QJsonValue(u"high"_s) << 72.0;
        // The range now runs from 50 to 110. A margin of 6 % of that span, 3.6, is added at each
        // end, giving 46.4 to 113.6, so 105 lies at 144 - 58.6 / 67.2 * 144 = 18.43.
        row("a support of 50 widens it", rising) << u"support_level"_s << QJsonValue(50) << 18.43;
    }
}

void ScannerPaintersTest::levelsAtOrBelowZeroDoNotWidenTheRange()
{
    QFETCH(RisingColor, rising);
    QFETCH(QString, key);
    QFETCH(QJsonValue, level);
    QFETCH(double, lineY);
    useRisingColor(rising);
    const QImage image = painted(chartOf({priced(100, {{key, level}}), priced(110)}, spread(2)));
    // A grid line also runs at y = 72. The price colour still wins, because it differs from the
    // background by up to 216 in one channel and the grid by 64.
    const QColor line = strongestNear(image, 200, lineY);
    QVERIFY2(near(line, inkOf(Ink::Price, rising), 48), describe(line));
}

void ScannerPaintersTest::priceLineStartsAtTheFirstPrice()
{
    QFETCH(RisingColor, rising);
    useRisingColor(rising);
    // The first row has a confidence score but no price, so the line may start at x = 200 and not
    // at the left edge. Column 100 must be free of it and column 300 must cross it.
    const QJsonArray rows{QJsonObject{{u"confidence_score"_s, 50}}, priced(100), priced(110)};
    const QImage image = painted(chartOf(rows, spread(3)));
    const QColor price = inkOf(Ink::Price, rising);
    QVERIFY(!columnHas(image, 100, 0, 144, price));
    QVERIFY(columnHas(image, 300, 0, 144, price));
}

void ScannerPaintersTest::levelLinesTakeTheMarketColours()
{
    QFETCH(RisingColor, rising);
    useRisingColor(rising);
    // Both rows carry both levels, so the level lines reach across x = 200. The levels also set
    // the range: 95 to 115 plus 1.2 at each end.
    const QJsonObject levels{{u"support_level"_s, 95}, {u"resistance_level"_s, 115}};
    const QImage image = painted(chartOf({priced(100, levels), priced(110, levels)}, spread(2)));
    // 93.8 .. 116.2 over 144 px: support at 136.3, resistance at 7.7.
    const QColor support = strongestNear(image, 200, 144.0 - 1.2 / 22.4 * 144.0);
    const QColor resistance = strongestNear(image, 200, 144.0 - 21.2 / 22.4 * 144.0);
    // Support takes the rising colour and resistance the falling one, so the two swap when the
    // setting changes.
    QVERIFY2(near(support, inkOf(Ink::Rising, rising), 48), describe(support));
    QVERIFY2(near(resistance, inkOf(Ink::Falling, rising), 48), describe(resistance));
}

// The first three rows hold the same long breakout and the table varies the fourth. fill is the
// colour expected 3 px above the fourth point and outside the one 6 px above it.
void ScannerPaintersTest::aRunOfOneEventShowsOneMarker_data()
{
    const auto row = risingColorRows();
    QTest::addColumn<QJsonObject>("fourth");
    QTest::addColumn<Ink>("fill");
    QTest::addColumn<Ink>("outside");
    const QJsonObject longBreakout{{u"breakout_status"_s, u"BREAKOUT"_s}, {u"breakout_direction"_s, u"LONG"_s}};
    for (const RisingColor rising : kBothSettings) {
        row("confirmed shows a larger square", rising)
            << QJsonObject{{u"breakout_status"_s, u"CONFIRMED"_s}, {u"breakout_direction"_s, u"LONG"_s}} << Ink::Rising
            << Ink::Cyan;
        row("the same status and directions show nothing", rising) << longBreakout << Ink::Background << Ink::Background;
        row("another direction starts a marker", rising)
            << QJsonObject{{u"breakout_status"_s, u"BREAKOUT"_s}, {u"breakout_direction"_s, u"SHORT"_s}}
            << Ink::Falling << Ink::Background;
        // Status and breakout direction stay the same, but the added warning changes the marker
        // key from BREAKOUT|LONG| to BREAKOUT|LONG|SHORT and so starts a new marker. Its colour
        // still follows the breakout direction, not the warning.
        QJsonObject warned = longBreakout;
        warned.insert(u"early_warning_direction"_s, u"SHORT"_s);
        row("an early warning starts a marker in the breakout direction", rising)
            << warned << Ink::Rising << Ink::Background;
    }
}

void ScannerPaintersTest::aRunOfOneEventShowsOneMarker()
{
    QFETCH(RisingColor, rising);
    QFETCH(QJsonObject, fourth);
    QFETCH(Ink, fill);
    QFETCH(Ink, outside);
    useRisingColor(rising);
    const QJsonObject breakout{{u"breakout_status"_s, u"BREAKOUT"_s}, {u"breakout_direction"_s, u"LONG"_s}};
    // All prices are equal, which puts every point at kFlatY, and the positions place them at x =
    // 80, 160, 240 and 320.
    const QJsonArray rows{priced(100, breakout), priced(100, breakout), priced(100, breakout), priced(100, fourth)};
    const QImage image = painted(chartOf(rows, {0.2, 0.4, 0.6, 0.8}));
    // Above the price line, inside the square of side 7 (and the larger one of side 9).
    QVERIFY2(near(at(image, 80, kFlatY - 3), inkOf(Ink::Rising, rising)), describe(at(image, 80, kFlatY - 3)));
    // The second and third rows repeat the event of the first, so nothing may be drawn at their
    // points besides the lines.
    QVERIFY2(near(at(image, 160, kFlatY - 3), kBackground), describe(at(image, 160, kFlatY - 3)));
    QVERIFY2(near(at(image, 240, kFlatY - 3), kBackground), describe(at(image, 240, kFlatY - 3)));
    QVERIFY2(near(at(image, 320, kFlatY - 3), inkOf(fill, rising)), describe(at(image, 320, kFlatY - 3)));
    // 6 px above the point: the confirmed square's cyan edge; past the first square's edge.
    QVERIFY2(near(at(image, 320, kFlatY - 6), inkOf(outside, rising)), describe(at(image, 320, kFlatY - 6)));
    QVERIFY2(near(at(image, 80, kFlatY - 6), kBackground), describe(at(image, 80, kFlatY - 6)));
}

// The two offsets are pixels from the point, negative being upwards: one probe inside the marker's
// fill, one in its edge or just past it. A plain dot of radius 3 therefore fills at -2 and is gone
// at -4.
void ScannerPaintersTest::markerOfEachEvent_data()
{
    const auto row = risingColorRows();
    QTest::addColumn<QJsonObject>("event");
    QTest::addColumn<double>("nearDy");
    QTest::addColumn<Ink>("nearInk");
    QTest::addColumn<double>("farDy");
    QTest::addColumn<Ink>("farInk");
    for (const RisingColor rising : kBothSettings) {
        row("early warning SHORT alone is a falling dot of radius 3", rising)
            << QJsonObject{{u"early_warning_direction"_s, u"SHORT"_s}} << -2.0 << Ink::Falling << -4.0 << Ink::Background;
        row("early warning LONG alone is a rising dot", rising)
            << QJsonObject{{u"early_warning_direction"_s, u"LONG"_s}} << -2.0 << Ink::Rising << -4.0 << Ink::Background;
        // breakoutDotStyle() returns nothing for this status, so the chart falls back to the plain
        // dot. Without a direction that dot takes the rising colour.
        row("PENDING has no style: a rising dot", rising)
            << QJsonObject{{u"breakout_status"_s, u"PENDING"_s}} << -2.0 << Ink::Rising << -4.0 << Ink::Background;
        row("PENDING short in lower case: a falling dot", rising)
            << QJsonObject{{u"breakout_status"_s, u"PENDING"_s}, {u"breakout_direction"_s, u"short"_s}} << -2.0
            << Ink::Falling << -4.0 << Ink::Background;
        // The inside is painted in the surface colour, which covers the lines behind the ring. The
        // fill ends 4 px from the point, so the amber at 5 px belongs to the ring.
        row("WATCH is a hollow amber ring", rising)
            << QJsonObject{{u"breakout_status"_s, u"WATCH"_s}} << -2.0 << Ink::Surface << -5.0 << Ink::Amber;
        row("FAILED is an orange dot in the falling side's ring", rising)
            << QJsonObject{{u"breakout_status"_s, u"FAILED"_s}} << -2.0 << Ink::Orange << -6.0 << Ink::FailedRing;
        row("CONFIRMED short is a falling square edged in cyan", rising)
            << QJsonObject{{u"breakout_status"_s, u"CONFIRMED"_s}, {u"breakout_direction"_s, u"SHORT"_s}} << -3.0
            << Ink::Falling << -6.0 << Ink::Cyan;
        // A breakout direction alone is no event; a status or an early warning is needed to get a
        // marker.
        row("no event has no marker", rising) << QJsonObject{{u"breakout_direction"_s, u"SHORT"_s}} << -2.0
                                              << Ink::Background << -4.0 << Ink::Background;
    }
}

void ScannerPaintersTest::markerOfEachEvent()
{
    QFETCH(RisingColor, rising);
    QFETCH(QJsonObject, event);
    QFETCH(double, nearDy);
    QFETCH(Ink, nearInk);
    QFETCH(double, farDy);
    QFETCH(Ink, farInk);
    useRisingColor(rising);
    const QImage image = painted(flatWithEvent(event));
    const QColor inner = at(image, 200, kFlatY + nearDy);
    const QColor outer = at(image, 200, kFlatY + farDy);
    QVERIFY2(near(inner, inkOf(nearInk, rising)), describe(inner));
    QVERIFY2(near(outer, inkOf(farInk, rising)), describe(outer));
}

// dotY is the centre of the middle row's dot. Scores are held to 0 .. 100, so 150 lands on 152
// like 100 does, and -20 lands on 200 like a missing score. Text is parsed as a number: 75 gives
// 200 - 36 = 164.
void ScannerPaintersTest::confidenceStrip_data()
{
    const auto row = risingColorRows();
    QTest::addColumn<QJsonValue>("confidence");
    QTest::addColumn<double>("dotY");
    // y = 200 - c / 100 * 48
    for (const RisingColor rising : kBothSettings) {
        row("150 is drawn as 100", rising) << QJsonValue(150) << 152.0;
        row("100 sits 8 px below the prices", rising) << QJsonValue(100) << 152.0;
        row("50 halfway", rising) << QJsonValue(50) << 176.0;
        row("75 as text", rising) << QJsonValue(u"75"_s) << 164.0;
        row("missing sits on the bottom edge", rising) << QJsonValue(QJsonValue::Undefined) << 200.0;
        row("negative as 0", rising) << QJsonValue(-20) << 200.0;
        row("no number as 0", rising) << QJsonValue(u"high"_s) << 200.0;
    }
}

void ScannerPaintersTest::confidenceStrip()
{
    QFETCH(RisingColor, rising);
    QFETCH(QJsonValue, confidence);
    QFETCH(double, dotY);
    useRisingColor(rising);
    QJsonObject middle = priced(105);
    // Inserting Undefined removes the key, so the row for a missing score really has no such
    // field.
    middle.insert(u"confidence_score"_s, confidence);
    // The middle row's dot centred on the pixel column 200.
    const QImage image = painted(chartOf({priced(100), middle, priced(110)}, {0.0, 200.5 / kWidth, 1.0}));
    // Probing 1 px above the centre also works for a dot at y = 200, where the lower half falls
    // outside the image. The second probe, 4 px up, shows that the dot ends there.
    QVERIFY2(near(at(image, 200, dotY - 1), inkOf(Ink::Confidence, rising)), describe(at(image, 200, dotY - 1)));
    QVERIFY2(near(at(image, 200, dotY - 4), kBackground), describe(at(image, 200, dotY - 4)));
}

// A trade is placed by its time between the first and last row, and by its price in the chart's
// range. The probe columns 1 and 398 lie just inside the image, because a marker centred on an
// edge is cut in half.
void ScannerPaintersTest::tradeEntries_data()
{
    const auto row = risingColorRows();
    QTest::addColumn<QString>("firstTimestamp");
    QTest::addColumn<QString>("entryTime");
    QTest::addColumn<QJsonValue>("entryPrice");
    QTest::addColumn<QString>("direction");
    QTest::addColumn<int>("probeX");
    QTest::addColumn<Ink>("expected");
    const QJsonValue price(104);
    for (const RisingColor rising : kBothSettings) {
        row("long at the last row's time sits at the right edge", rising)
            << kFirst << kLast << price << u"LONG"_s << 398 << Ink::Rising;
        row("short at the last row's time points down", rising)
            << kFirst << kLast << price << u"SHORT"_s << 398 << Ink::Falling;
        // The direction of a trade is matched with its exact letters, unlike a breakout direction,
        // where lower case is accepted.
        row("long in lower case counts as short", rising)
            << kFirst << kLast << price << u"long"_s << 398 << Ink::Falling;
        row("long at the first row's time sits at the left edge", rising)
            << kFirst << kFirst << price << u"LONG"_s << 1 << Ink::Rising;
        row("halfway through the rows", rising)
            << kFirst << u"2024-05-01T00:30:00Z"_s << QJsonValue(u"104"_s) << u"LONG"_s << 200 << Ink::Rising;
        // Both ends of the time range belong to it: an entry at exactly the first or last time is
        // drawn, and one millisecond outside is enough to leave it out.
        row("a millisecond before the first row is not drawn", rising)
            << kFirst << u"2024-04-30T23:59:59.999Z"_s << price << u"LONG"_s << 1 << Ink::Background;
        row("a millisecond after the last row is not drawn", rising)
            << kFirst << u"2024-05-01T01:00:00.001Z"_s << price << u"LONG"_s << 398 << Ink::Background;
        row("without an entry price it is not drawn", rising)
            << kFirst << kLast << QJsonValue(QJsonValue::Undefined) << u"LONG"_s << 398 << Ink::Background;
        // Without a first time there is no scale to place entries on, so even a trade at the last
        // row's time is left out.
        row("rows whose first time does not parse place no trade", rising)
            << u"soon"_s << kLast << price << u"LONG"_s << 398 << Ink::Background;
    }
}

void ScannerPaintersTest::tradeEntries()
{
    QFETCH(RisingColor, rising);
    QFETCH(QString, firstTimestamp);
    QFETCH(QString, entryTime);
    QFETCH(QJsonValue, entryPrice);
    QFETCH(QString, direction);
    QFETCH(int, probeX);
    QFETCH(Ink, expected);
    useRisingColor(rising);
    const QJsonArray rows{priced(100, {{u"timestamp"_s, firstTimestamp}}), priced(110, {{u"timestamp"_s, kLast}})};
    QJsonObject trade{{u"entry_time"_s, entryTime}, {u"direction"_s, direction}};
    // Set separately from the other fields because inserting Undefined leaves the key out, which
    // is what the row without an entry price needs.
    trade.insert(u"entry_price"_s, entryPrice);
    const QImage image = painted(chartOf(rows, spread(2), {trade}));
    // 104 lies at y 84.9; both triangles cover (x +- 3, 85) from their point.
    const QColor probed = at(image, probeX, 85);
    // The price line is far from y = 85 at each probe column (about 136 at x = 1, 72 at x = 200
    // and 8 at x = 398), so a match can come only from the triangle.
    QVERIFY2(near(probed, inkOf(expected, rising)), describe(probed));
}

void ScannerPaintersTest::gridLinesLieOnTheirRows_data()
{
    const auto row = risingColorRows();
    QTest::addColumn<double>("dpr");
    for (const RisingColor rising : kBothSettings) {
        row("ratio 1", rising) << 1.0;
        row("ratio 2", rising) << 2.0;
    }
}

void ScannerPaintersTest::gridLinesLieOnTheirRows()
{
    QFETCH(RisingColor, rising);
    QFETCH(double, dpr);
    useRisingColor(rising);
    const QImage image = painted(chartOf({priced(100), priced(110)}, spread(2)), dpr);
    // Five lines divide the 144 px of the price area into four parts of 36. The narrow tolerance
    // of 4 demands that a line fills its pixel row completely instead of being blurred over two.
    for (int k = 0; k <= 4; ++k)
        QVERIFY2(near(at(image, 390, k * 36), kGrid, 4), describe(at(image, 390, k * 36)));
    // Row 54 is midway between two grid lines, and row 170 is in the confidence strip, which has
    // none. Column 390 keeps clear of the labels on the left.
    QVERIFY(near(at(image, 390, 54), kBackground, 4));
    QVERIFY(near(at(image, 390, 170), kBackground, 4));
}

// lineColumn counts device pixels, ringAt is in logical ones. At ratio 2 the line covers two
// device columns, 399 and 400 for the middle row. For the last row, at x = 400, it moves inwards
// to 798 and 799. A lineColumn of -1 means that no line is expected.
void ScannerPaintersTest::selectedPoint_data()
{
    const auto row = risingColorRows();
    QTest::addColumn<double>("dpr");
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("lineColumn");
    QTest::addColumn<QPointF>("ringAt");
    // Prices 100, 105, 110 at x 0, 200, 400.
    for (const RisingColor rising : kBothSettings) {
        row("middle row, ratio 1", rising) << 1.0 << 1 << 200 << QPointF(205, 72);
        row("middle row, ratio 2", rising) << 2.0 << 1 << 399 << QPointF(205, 72);
        // The ring is probed 5 px to the left here, as the right half of a circle at x = 400 is
        // outside the image. The price 110 lies at 0.6 / 11.2 * 144 = 7.71.
        row("last row stays inside the right edge, ratio 1", rising) << 1.0 << 2 << 399 << QPointF(395, 7.71);
        row("last row stays inside the right edge, ratio 2", rising) << 2.0 << 2 << 798 << QPointF(395, 7.71);
        row("no selection", rising) << 1.0 << -1 << -1 << QPointF();
        row("an index past the rows", rising) << 1.0 << 3 << -1 << QPointF();
    }
}

void ScannerPaintersTest::selectedPoint()
{
    QFETCH(RisingColor, rising);
    QFETCH(double, dpr);
    QFETCH(int, selected);
    QFETCH(int, lineColumn);
    QFETCH(QPointF, ringAt);
    useRisingColor(rising);
    const QImage image = painted(chartOf({priced(100), priced(105), priced(110)}, spread(3), {}, selected), dpr);
    const QColor line = over(kLabel, 0.75, kBackground);
    // Row 180 crosses the confidence strip, away from the grid, the ring and the confidence line
    // on the bottom edge, so the selection line is all that can be found there.
    const int stripRow = int(180 * dpr);
    if (lineColumn < 0) {
        // With no valid selection the whole row is searched, since a line clamped to some other
        // column would be just as wrong.
        for (int x = 0; x < image.width(); ++x)
            QVERIFY(!near(image.pixelColor(x, stripRow), line, 8));
        return;
    }
    QVERIFY2(near(image.pixelColor(lineColumn, stripRow), line, 4), describe(image.pixelColor(lineColumn, stripRow)));
    // One logical pixel wide.
    QVERIFY(near(image.pixelColor(lineColumn - 1, stripRow), kBackground, 4));
    // For the last row the column to the right does not exist: 399 + 1 is 400 at ratio 1 and 798 +
    // 2 is 800 at ratio 2, each equal to the image width.
    if (lineColumn + int(dpr) < image.width())
        QVERIFY(near(image.pixelColor(lineColumn + int(dpr), stripRow), kBackground, 4));
    QVERIFY2(near(at(image, ringAt.x(), ringAt.y()), Qt::white, 40), describe(at(image, ringAt.x(), ringAt.y())));
}

void ScannerPaintersTest::layersPaintTheirOwnParts()
{
    QFETCH(RisingColor, rising);
    useRisingColor(rising);
    const BreakoutChartInputs chart = chartOf({priced(100), priced(105), priced(110)}, spread(3), {}, 1);
    const QImage base = painted(chart, 1.0, Layers::Base);
    const QImage selection = painted(chart, 1.0, Layers::Selection);
    const QColor line = over(kLabel, 0.75, kBackground);
    // The same inputs, with row 1 selected, go to both layers. The base must leave the selection
    // line out and the selection must leave the grid out, or the parts would be painted twice when
    // combined.
    QVERIFY(near(at(base, 200, 180), kBackground, 4));
    QVERIFY(near(at(base, 390, 36), kGrid, 4));
    QVERIFY(near(at(selection, 200, 180), line, 4));
    QVERIFY(near(at(selection, 390, 36), kBackground, 4));

    // The selection over a kept base is the whole picture.
    QImage layered = base;
    {
        // The inner block ends the painter before the image is compared.
        QPainter painter(&layered);
        BreakoutLevelChartPainter(chart).paintSelection(painter, QSizeF(kWidth, kHeight));
    }
    // Exact equality is what allows a kept base to be reused while the selection alone is painted
    // again.
    QCOMPARE(layered, painted(chart));
}

void ScannerPaintersTest::valueLabelsInTheLabelColour()
{
    QFETCH(RisingColor, rising);
    useRisingColor(rising);
    const QImage image = painted(chartOf({priced(100), priced(110)}, spread(2)));
    // "110.60" from (2, 2) down; "99.40" ending 2 px above the price area's foot.
    QVERIFY(rectHas(image, QRect(2, 2, 40, 12), kLabel));
    QVERIFY(rectHas(image, QRect(2, 126, 40, 16), kLabel));
    // The left side between the two labels must stay free of label text.
    QVERIFY(!rectHas(image, QRect(2, 40, 40, 60), kLabel));
}

// repaint asks whether anything must be drawn again, repaintBase whether the kept base is out of
// date. Lists count as changed when the pointer differs, even with equal contents, so callers
// should pass on the same list while the data stays the same.
void ScannerPaintersTest::chartRepaintDecision_data()
{
    const auto row = risingColorRows();
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("repaint");
    QTest::addColumn<bool>("repaintBase");
    for (const RisingColor rising : kBothSettings) {
        row("nothing", rising) << u"nothing"_s << false << false;
        row("equal rows in another list", rising) << u"rows"_s << true << true;
        row("equal positions in another list", rising) << u"positions"_s << true << true;
        row("equal trades in another list", rising) << u"trades"_s << true << true;
        // The one change that leaves the base valid: the selection layer alone has to be painted
        // again.
        row("another selected point", rising) << u"selected"_s << true << false;
        row("another grid colour", rising) << u"grid"_s << true << true;
        row("another text size", rising) << u"text"_s << true << true;
        row("only the label colour", rising) << u"label"_s << false << false;
        row("the rising colour", rising) << u"rising"_s << true << true;
    }
}

void ScannerPaintersTest::chartRepaintDecision()
{
    QFETCH(RisingColor, rising);
    QFETCH(QString, change);
    QFETCH(bool, repaint);
    QFETCH(bool, repaintBase);
    useRisingColor(rising);
    const QJsonArray rows{priced(100), priced(110)};
    const BreakoutChartInputs before = chartOf(rows, spread(2), {QJsonObject{}}, 1);
    // Built before the setting can change below. The inputs are identical in the rising-colour
    // case, so the difference must come from colours the painter took when it was made.
    const BreakoutLevelChartPainter old(before);
    // The copy shares the list pointers of the original, so the case "nothing" finds no
    // difference, and each branch changes a single input.
    BreakoutChartInputs after = before;
    if (change == u"rows"_s)
        after.rows = replayRowsOf(rows);
    else if (change == u"positions"_s)
        after.positions = std::make_shared<const std::vector<double>>(*before.positions);
    else if (change == u"trades"_s)
        after.trades = std::make_shared<const std::vector<TradeOutcomeRow>>(*before.trades);
    else if (change == u"selected"_s)
        after.selectedIndex = 0;
    else if (change == u"grid"_s)
        after.gridColor = Qt::red;
    else if (change == u"text"_s)
        after.textSize = 12;
    else if (change == u"label"_s)
        after.labelColor = Qt::red;
    else if (change == u"rising"_s)
        useRisingColor(rising == RisingColor::Green ? RisingColor::Red : RisingColor::Green);
    const BreakoutLevelChartPainter next(after);
    QCOMPARE(next.shouldRepaint(old), repaint);
    QCOMPARE(next.shouldRepaintBase(old), repaintBase);
}

// The centre probe is pixel (6, 6), whose middle is the centre of the box. edgeY picks a row
// outside the fill: a dot of radius 3 reaches up to 3.5, so row 2 is background, while a WATCH
// fill of radius 4 ends at 2.5, so row 1 shows its ring.
void ScannerPaintersTest::legendSwatches_data()
{
    const auto row = risingColorRows();
    QTest::addColumn<QString>("swatch");
    QTest::addColumn<Ink>("centre");
    QTest::addColumn<int>("edgeY");
    QTest::addColumn<Ink>("edge");
    // A 13 x 13 box centred on (6.5, 6.5); the edge probe is the pixel column 6 at edgeY.
    for (const RisingColor rising : kBothSettings) {
        row("early warning dot", rising) << u"early"_s << Ink::Rising << 2 << Ink::Background;
        row("confidence dot", rising) << u"confidence"_s << Ink::Confidence << 4 << Ink::Background;
        row("breakout watch", rising) << u"WATCH"_s << Ink::Surface << 1 << Ink::Amber;
        row("confirmed breakout", rising) << u"CONFIRMED"_s << Ink::Falling << 0 << Ink::Cyan;
        row("failed breakout", rising) << u"FAILED"_s << Ink::Orange << 1 << Ink::FailedRing;
        // Row 11 lies below the triangle, so the background must show there.
        row("trade entry", rising) << u"trade"_s << Ink::Rising << 11 << Ink::Background;
    }
}

void ScannerPaintersTest::legendSwatches()
{
    QFETCH(RisingColor, rising);
    QFETCH(QString, swatch);
    QFETCH(Ink, centre);
    QFETCH(int, edgeY);
    QFETCH(Ink, edge);
    useRisingColor(rising);
    QImage image(13, 13, QImage::Format_ARGB32_Premultiplied);
    image.fill(kBackground);
    {
        // The painter lives in an inner block so that it has finished before the pixels are read.
        QPainter painter(&image);
        const QSizeF box(13, 13);
        if (swatch == u"early"_s) {
            StatusDotPainter(markerRisingColor(), 3).paint(painter, box);
        } else if (swatch == u"confidence"_s) {
            StatusDotPainter(QColor::fromRgba(0xFFA78BFA), 1.5).paint(painter, box);
        } else if (swatch == u"trade"_s) {
            TradeEntryMarkerPainter().paint(painter, box);
        } else {
            // The confirmed swatch gets the falling colour to show that the fill follows the
            // direction passed in; the expected centre in the table relies on this choice.
            const QColor direction = swatch == u"CONFIRMED"_s ? markerFallingColor() : markerRisingColor();
            const auto style = breakoutDotStyle(swatch, direction, darkTheme());
            // Stops the test if a swatch name has no style, before the optional is dereferenced.
            QVERIFY(style);
            BreakoutLegendMarkerPainter(*style).paint(painter, box);
        }
    }
    QVERIFY2(near(image.pixelColor(6, 6), inkOf(centre, rising)), describe(image.pixelColor(6, 6)));
    QVERIFY2(near(image.pixelColor(6, edgeY), inkOf(edge, rising)), describe(image.pixelColor(6, edgeY)));
}

void ScannerPaintersTest::legendRepaintDecisions()
{
    QFETCH(RisingColor, rising);
    useRisingColor(rising);
    const StatusDotPainter dot(markerRisingColor(), 3);
    // Equal colour and radius need no repaint; the next two lines change one of them at a time,
    // and either is enough.
    QVERIFY(!StatusDotPainter(markerRisingColor(), 3).shouldRepaint(dot));
    QVERIFY(StatusDotPainter(markerFallingColor(), 3).shouldRepaint(dot));
    QVERIFY(StatusDotPainter(markerRisingColor(), 1.5).shouldRepaint(dot));

    const auto watch = breakoutDotStyle(u"WATCH"_s, markerRisingColor(), darkTheme());
    const auto failed = breakoutDotStyle(u"FAILED"_s, markerRisingColor(), darkTheme());
    const BreakoutLegendMarkerPainter marker(*watch);
    // The lower-case status gives an equal style, so a newly built painter does not ask for a
    // repaint. The styles are compared by value.
    QVERIFY(!BreakoutLegendMarkerPainter(*breakoutDotStyle(u"watch"_s, markerRisingColor(), darkTheme())).shouldRepaint(marker));
    QVERIFY(BreakoutLegendMarkerPainter(*failed).shouldRepaint(marker));

    const TradeEntryMarkerPainter trade;
    QVERIFY(!TradeEntryMarkerPainter().shouldRepaint(trade));
    // A kept triangle in the old rising colour would be stale.
    useRisingColor(rising == RisingColor::Green ? RisingColor::Red : RisingColor::Green);
    // The painter takes no arguments, so the change is noticed only because each one keeps the
    // rising colour from the time it was made.
    QVERIFY(TradeEntryMarkerPainter().shouldRepaint(trade));
    // The fill of a failed breakout is orange under both settings. It is the ring, switching
    // between the theme's error colour and the fixed green, that makes the old swatch out of date.
    const auto failedNow = breakoutDotStyle(u"FAILED"_s, markerRisingColor(), darkTheme());
    QVERIFY(BreakoutLegendMarkerPainter(*failedNow).shouldRepaint(BreakoutLegendMarkerPainter(*failed)));
}

// Drawing text needs fonts and therefore a GUI application, so the guiless variant would not do
// here.
QTEST_MAIN(ScannerPaintersTest)
#include "test_scanner_painters.moc"
