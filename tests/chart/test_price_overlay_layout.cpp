#include <QTest>

#include "chart/price_overlay_layout.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {

// A 1000 x 400 plot of n candles at scale 1 over prices 0 .. 100.
OverlayFrame frameOf(int n, double scale = 1, double tx = 0)
{
    OverlayFrame f;
    f.minX = -0.6;
    // A range of n, so that a candle slot is 1000 / n px.
    f.maxX = f.minX + n;
    f.bottom = 0;
    f.top = 100;
    f.scale = scale;
    f.tx = tx;
    f.plot = QSizeF(1000, 400);
    return f;
}

// Every character 6 x 12.
QSizeF fixedText(const QString &text)
{
    return QSizeF(6.0 * text.size(), 12);
}

OverlayChipsInputs chipsOn(const OverlayFrame &frame)
{
    OverlayChipsInputs in;
    in.frame = frame;
    in.chipTextSize = fixedText;
    in.labelTextSize = fixedText;
    in.chipFontSize = 10;
    in.priceText = [](double price) { return QString::number(price, 'f', 2); };
    return in;
}

} // namespace

// Where the price pane's overlays go: zone opacity, the swing bands, and the chips and labels
// that keep clear of each other and of the TD marks.
class TestPriceOverlayLayout final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void zoneOpacity_data();
    void zoneOpacity();
    void clampInto_data();
    void clampInto();
    void placement_data();
    void placement();
    void swingBand_data();
    void swingBand();
    void aTakenPlaceMovesTheChipOn();
    void extremeLabels();
};

void TestPriceOverlayLayout::zoneOpacity_data()
{
    QTest::addColumn<int>("touches");
    QTest::addColumn<double>("opacity");
    QTest::newRow("1") << 1 << 0.10;
    QTest::newRow("2") << 2 << 0.14;
    QTest::newRow("3") << 3 << 0.18;
    QTest::newRow("5 counts as 3") << 5 << 0.18;
}

void TestPriceOverlayLayout::zoneOpacity()
{
    QFETCH(int, touches);
    QFETCH(double, opacity);
    QVERIFY(qFuzzyCompare(zoneFillOpacity(touches), opacity));
}

void TestPriceOverlayLayout::clampInto_data()
{
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<QRectF>("clamped");
    QTest::newRow("inside") << QRectF(10, 10, 20, 20) << QRectF(10, 10, 20, 20);
    QTest::newRow("past the right and bottom") << QRectF(90, 95, 20, 20) << QRectF(80, 80, 20, 20);
    QTest::newRow("past the left and top") << QRectF(-5, -8, 20, 20) << QRectF(0, 0, 20, 20);
    // Larger than the bounds: the left and top edges win.
    QTest::newRow("too large") << QRectF(30, 30, 150, 120) << QRectF(0, 0, 150, 120);
}

void TestPriceOverlayLayout::clampInto()
{
    QFETCH(QRectF, rect);
    QFETCH(QRectF, clamped);
    QCOMPARE(clampRectInto(rect, QRectF(0, 0, 100, 100)), clamped);
}

void TestPriceOverlayLayout::placement_data()
{
    QTest::addColumn<QList<QRectF>>("candidates");
    QTest::addColumn<QList<QRectF>>("placed");
    QTest::addColumn<QRectF>("chosen");
    const QRectF a(10, 10, 20, 10);
    const QRectF b(50, 10, 20, 10);
    const QRectF c(10, 60, 20, 10);
    QTest::newRow("first free") << QList<QRectF>{a, b} << QList<QRectF>{} << a;
    QTest::newRow("first taken, second free") << QList<QRectF>{a, b} << QList<QRectF>{a} << b;
    // Placed rectangles are grown by 3: one 3 px away only touches and adds nothing.
    QTest::newRow("touching counts as free") << QList<QRectF>{a} << QList<QRectF>{QRectF(33, 10, 10, 10)} << a;
    QTest::newRow("least overlap") << QList<QRectF>{a, b}
                                   << QList<QRectF>{QRectF(10, 10, 20, 10), QRectF(60, 10, 5, 5)} << b;
    QTest::newRow("equal overlap, the earlier") << QList<QRectF>{a, c}
                                                << QList<QRectF>{QRectF(10, 10, 5, 5), QRectF(10, 60, 5, 5)} << a;
    // Candidates are moved into the bounds first.
    QTest::newRow("moved inside") << QList<QRectF>{QRectF(95, 10, 20, 10)} << QList<QRectF>{} << QRectF(80, 10, 20, 10);
}

void TestPriceOverlayLayout::placement()
{
    QFETCH(QList<QRectF>, candidates);
    QFETCH(QList<QRectF>, placed);
    QFETCH(QRectF, chosen);
    QCOMPARE(placeLabel(candidates, placed, QRectF(0, 0, 100, 100)), chosen);
}

void TestPriceOverlayLayout::swingBand_data()
{
    QTest::addColumn<int>("candles");
    QTest::addColumn<int>("index");
    QTest::addColumn<double>("price");
    QTest::addColumn<bool>("isHigh");
    QTest::addColumn<QRectF>("band");
    // A 2 px slot at the rightmost candle: 4 + 44, pushed back to end at the plot's right edge.
    QTest::newRow("2 px slot, rightmost") << 500 << 499 << 50.0 << true << QRectF(952, 188, 48, 12);
    // A 10 px slot: 15 px to the left of the centre, 85 to the right.
    QTest::newRow("10 px slot") << 100 << 50 << 50.0 << true << QRectF(491, 188, 100, 12);
    QTest::newRow("a low lies below") << 100 << 50 << 25.0 << false << QRectF(491, 300, 100, 12);
    QTest::newRow("above the view") << 100 << 50 << 120.0 << true << QRectF();
    QTest::newRow("below the view") << 100 << 50 << -1.0 << false << QRectF();
}

void TestPriceOverlayLayout::swingBand()
{
    QFETCH(int, candles);
    QFETCH(int, index);
    QFETCH(double, price);
    QFETCH(bool, isHigh);
    QFETCH(QRectF, band);
    const auto rect = swingMarkerRect(SwingPoint{index, price}, isHigh, frameOf(candles));
    if (band.isNull()) {
        QVERIFY(!rect);
        return;
    }
    QVERIFY(rect);
    QCOMPARE(rect->left(), band.left());
    QCOMPARE(rect->width(), band.width());
    QCOMPARE(rect->top(), band.top());
    QCOMPARE(rect->height(), band.height());

    // Panned so that the candle lies beyond the right edge: no band; a flat range: none at all.
    QVERIFY(!swingMarkerRect(SwingPoint{index, price}, isHigh, frameOf(candles, 1, 2000)));
    OverlayFrame flat = frameOf(candles);
    flat.top = flat.bottom;
    QVERIFY(!swingMarkerRect(SwingPoint{index, price}, isHigh, flat));
}

void TestPriceOverlayLayout::aTakenPlaceMovesTheChipOn()
{
    OverlayChipsInputs in = chipsOn(frameOf(100));
    in.markers = {SwingMarker{SwingPoint{50, 50}, Qt::red, u"Swing H"_s, true}};
    // The chip: 42 + 8 by 12 + 2.4; the band 491 .. 591 from y 188 to 200.
    const QRectF band(491, 188, 100, 12);
    const QSizeF chip(50, 14.4);
    const double above = band.top() - chip.height() - 2;
    const OverlayChipsLayout free = layoutOverlayChips(in);
    QCOMPARE(free.chips.size(), 1);
    QCOMPARE(free.chips[0].key, u"price-swing-chip-high"_s);
    QCOMPARE(free.chips[0].rect, QRectF(QPointF(band.left(), above), chip));

    // A TD mark on the left-aligned place above the band: the right-aligned place takes it.
    in.obstacles = {ObstacleMark{50, 50, -20, -20, 10, 10}};
    const OverlayChipsLayout moved = layoutOverlayChips(in);
    QCOMPARE(moved.chips[0].rect, QRectF(QPointF(band.right() - chip.width(), above), chip));

    // Both places above taken: below the band, left-aligned.
    in.obstacles.append(ObstacleMark{50, 50, 60, -20, 10, 10});
    const OverlayChipsLayout below = layoutOverlayChips(in);
    QCOMPARE(below.chips[0].rect, QRectF(QPointF(band.left(), band.bottom() + 2), chip));
}

void TestPriceOverlayLayout::extremeLabels()
{
    OverlayChipsInputs in = chipsOn(frameOf(100));
    // One candle is both the highest and the lowest: the labels do not overlap.
    in.highest = ExtremeCandle{20, 60};
    in.lowest = ExtremeCandle{20, 60};
    const OverlayChipsLayout same = layoutOverlayChips(in);
    QCOMPARE(same.labels.size(), 2);
    QCOMPARE(same.labels[0].key, u"price-visible-high"_s);
    QVERIFY(same.labels[0].onRight);
    QCOMPARE(same.labels[0].text, u"← 60.00"_s);
    QVERIFY(!same.labels[0].rect.intersects(same.labels[1].rect));

    // Near the right edge the label goes to the left of its candle.
    in.highest = ExtremeCandle{99, 60};
    in.lowest.reset();
    const OverlayChipsLayout right = layoutOverlayChips(in);
    QVERIFY(!right.labels[0].onRight);
    QCOMPARE(right.labels[0].text, u"60.00 →"_s);
    QVERIFY(right.labels[0].rect.right() <= 1000);

    // A label wider than the plot is cut to the plot's width.
    in.priceText = [](double) { return QString(300, u'9'); };
    in.highest = ExtremeCandle{20, 60};
    const OverlayChipsLayout wide = layoutOverlayChips(in);
    QCOMPARE(wide.labels[0].rect.width(), 1000.0);
    QCOMPARE(wide.labels[0].rect.left(), 0.0);

    // Outside the plot vertically: no label.
    in.highest = ExtremeCandle{20, 150};
    QVERIFY(layoutOverlayChips(in).labels.isEmpty());
}

QTEST_GUILESS_MAIN(TestPriceOverlayLayout)
#include "test_price_overlay_layout.moc"
