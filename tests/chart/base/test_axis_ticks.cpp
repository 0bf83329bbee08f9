/*
 * Checks the axis arithmetic (which labels are dropped, where labels and grid lines fall, which
 * interval is chosen) and the placing of a box next to an anchor. Each check is a table and a
 * slot: the table adds rows, and Qt Test runs the slot once per row, which fetches the columns by
 * name, calls one function and compares. No state passes from row to row. Lists of doubles share
 * one tolerant comparison and one formatter for failure messages.
 */
#include <QTest>

#include <cmath>
#include <limits>

#include "chart/base/anchored_box_layout.h"
#include "chart/base/axis_ticks.h"

using namespace vantorel;
using namespace Qt::StringLiterals;

// Test columns keep their values in a QVariant, which needs the vector to be a known metatype. The
// macro has to stand outside any namespace.
Q_DECLARE_METATYPE(std::vector<double>)

namespace {

// As visible bounds, minus and plus infinity cut nothing off. Other rows use it as a range end
// that has to be refused.
constexpr double kInf = std::numeric_limits<double>::infinity();

// The tolerance is 1e-9, relative to b where its value is larger than 1 and absolute below that.
// Pass the expected list as b, since b sets the scale.
bool sameValues(const std::vector<double> &a, const std::vector<double> &b)
{
    // Lengths are compared first, which also keeps the index into b in range.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::abs(a[i] - b[i]) > 1e-9 * std::max(1.0, std::abs(b[i])))
            return false;
    }
    return true;
}

// Twelve significant digits are enough to show a difference that the 1e-9 tolerance rejects.
QByteArray describe(const std::vector<double> &values)
{
    QStringList parts;
    for (const double v : values)
        parts << QString::number(v, 'g', 12);
    return parts.join(u", ").toUtf8();
}

} // namespace

// Qt Test finds the private slots by name and runs them in this order. A slot ending in _data is
// called first to fill the table of its namesake, so the two names have to change together.
class AxisTicksTest : public QObject
{
    Q_OBJECT

private slots:
    void halfLabelInterval_data();
    void halfLabelInterval();
    void labelValues_data();
    void labelValues();
    void gridValues_data();
    void gridValues();
    void autoInterval_data();
    void autoInterval();
    void anchoredBox_data();
    void anchoredBox();
};

// With interval 20 a value less than 10 from either end is dropped, and one exactly 10 away is
// kept. The ends themselves stay, except in the last row.
void AxisTicksTest::halfLabelInterval_data()
{
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<double>("interval");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("dropped");

    QTest::newRow("195 near the maximum") << 100.0 << 200.0 << 20.0 << 195.0 << true;
    QTest::newRow("190 exactly half an interval away") << 100.0 << 200.0 << 20.0 << 190.0 << false;
    QTest::newRow("the maximum itself") << 100.0 << 200.0 << 20.0 << 200.0 << false;
    QTest::newRow("the minimum itself") << 100.0 << 200.0 << 20.0 << 100.0 << false;
    QTest::newRow("105 near the minimum") << 100.0 << 200.0 << 20.0 << 105.0 << true;
    QTest::newRow("120 a full interval up") << 100.0 << 200.0 << 20.0 << 120.0 << false;
    // 199 is only 1 from the maximum, but without a positive interval there is no half interval to
    // compare with.
    QTest::newRow("zero interval never drops") << 100.0 << 200.0 << 0.0 << 199.0 << false;
    QTest::newRow("negative interval never drops") << 100.0 << 200.0 << -20.0 << 199.0 << false;
    // The two ends are 5 apart, less than half of 20, so the minimum gives way to the maximum.
    QTest::newRow("minimum within half of the maximum") << 100.0 << 105.0 << 20.0 << 100.0 << true;
}

void AxisTicksTest::halfLabelInterval()
{
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(double, interval);
    QFETCH(double, value);
    QFETCH(bool, dropped);
    QCOMPARE(isWithinHalfLabelInterval(AxisFacts{min, max, interval, 300.0}, value), dropped);
}

// Labels are both ends plus the multiples of the interval between them. Multiples count from zero
// and not from the minimum: 95 is followed by 100, not 115. Close neighbours such as 200 and 201
// both stay in this list.
void AxisTicksTest::labelValues_data()
{
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<double>("interval");
    QTest::addColumn<double>("visibleMin");
    QTest::addColumn<double>("visibleMax");
    QTest::addColumn<std::vector<double>>("expected");

    QTest::newRow("ends and multiples") << 100.0 << 200.0 << 20.0 << -kInf << kInf
                                        << std::vector<double>{100, 120, 140, 160, 180, 200};
    QTest::newRow("ends off the multiples") << 95.0 << 201.0 << 20.0 << -kInf << kInf
                                            << std::vector<double>{95, 100, 120, 140, 160, 180, 200, 201};
    // The ends -0.6 and 99.6 lie outside the window 40.2 .. 61 and are cut. The first multiple of
    // 5 inside is 45, the last 60.
    QTest::newRow("candle axis, step 5, visible window") << -0.6 << 99.6 << 5.0 << 40.2 << 61.0
                                                        << std::vector<double>{45, 50, 55, 60};
    QTest::newRow("no interval gives the ends") << 0.0 << 10.0 << 0.0 << -kInf << kInf << std::vector<double>{0, 10};
    // Equal ends give one value, not the same value twice.
    QTest::newRow("one value range") << 5.0 << 5.0 << 1.0 << -kInf << kInf << std::vector<double>{5};
    // Adding 0.1 ten times in doubles ends just short of 1. A value left there beside the real end
    // would make the list too long and fail the size check.
    QTest::newRow("fractional interval without drift") << 0.0 << 1.0 << 0.1 << -kInf << kInf
                                                       << std::vector<double>{0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1};
    QTest::newRow("reversed range") << 10.0 << 0.0 << 1.0 << -kInf << kInf << std::vector<double>{};
}

void AxisTicksTest::labelValues()
{
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(double, interval);
    QFETCH(double, visibleMin);
    QFETCH(double, visibleMax);
    QFETCH(std::vector<double>, expected);
    // The namespace is spelled out because the slot of the same name hides the free function
    // inside this class.
    const auto actual = vantorel::labelValues(min, max, interval, visibleMin, visibleMax);
    QVERIFY2(sameValues(actual, expected), describe(actual).constData());
}

// Grid values are multiples only, so 95 and 141 do not appear, while -3.6 does, being -2 times
// 1.8. A zero interval gives nothing at all, where the labels would still give the ends.
void AxisTicksTest::gridValues_data()
{
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<double>("interval");
    QTest::addColumn<std::vector<double>>("expected");

    QTest::newRow("-Q .. Q every Q/2") << -3.6 << 3.6 << 1.8 << std::vector<double>{-3.6, -1.8, 0, 1.8, 3.6};
    QTest::newRow("ends not multiples") << 95.0 << 141.0 << 20.0 << std::vector<double>{100, 120, 140};
    QTest::newRow("zero interval") << 0.0 << 1.0 << 0.0 << std::vector<double>{};
    QTest::newRow("infinite range") << -kInf << 1.0 << 0.5 << std::vector<double>{};
}

void AxisTicksTest::gridValues()
{
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(double, interval);
    QFETCH(std::vector<double>, expected);
    const auto actual = vantorel::gridValues(min, max, interval);
    QVERIFY2(sameValues(actual, expected), describe(actual).constData());
}

// The range divided by the slots is rounded up to 1, 2, 2.5 or 5 times a power of ten. 22 over 10
// slots is 2.2 and becomes 2.5; 101 over 10 is 10.1 and becomes 20.
void AxisTicksTest::autoInterval_data()
{
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<double>("pixels");
    QTest::addColumn<double>("expected");

    // 400 px hold 10 labels of 40 px.
    QTest::newRow("100 over 10 slots") << 0.0 << 100.0 << 400.0 << 10.0;
    QTest::newRow("just above a step") << 0.0 << 101.0 << 400.0 << 20.0;
    QTest::newRow("2.5 steps") << 0.0 << 22.0 << 400.0 << 2.5;
    QTest::newRow("5 steps") << 0.0 << 45.0 << 400.0 << 5.0;
    QTest::newRow("small values") << 0.0 << 0.0013 << 400.0 << 0.0002;
    // 20 px is less than one label of 40 px, yet one slot is still counted: 7 over 1 rounds up to
    // 10.
    QTest::newRow("short axis has one slot") << 0.0 << 7.0 << 20.0 << 10.0;
    QTest::newRow("empty range") << 5.0 << 5.0 << 400.0 << 0.0;
    QTest::newRow("infinite") << 0.0 << kInf << 400.0 << 0.0;
}

void AxisTicksTest::autoInterval()
{
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(double, pixels);
    QFETCH(double, expected);
    const double actual = vantorel::autoInterval(min, max, pixels);
    // For expected values up to 1 the tolerance is an absolute 1e-12, tight enough for the 0.0002
    // row.
    QVERIFY2(std::abs(actual - expected) <= 1e-12 * std::max(1.0, expected), QByteArray::number(actual, 'g', 17));
}

// The box is centred on the anchor and sits 8 px above it: y is 150 - 40 - 8 = 102. It goes below
// if that would come closer than 8 px to the top, and is then kept 8 px from the container's
// edges.
void AxisTicksTest::anchoredBox_data()
{
    QTest::addColumn<QSizeF>("container");
    QTest::addColumn<QSizeF>("box");
    QTest::addColumn<QPointF>("anchor");
    QTest::addColumn<QPointF>("expected");

    QTest::newRow("above, centred") << QSizeF(400, 300) << QSizeF(100, 40) << QPointF(200, 150) << QPointF(150, 102);
    QTest::newRow("anchor 5 px from the top goes below") << QSizeF(400, 300) << QSizeF(100, 40) << QPointF(200, 5)
                                                         << QPointF(150, 13);
    QTest::newRow("box wider than the container sits at 8") << QSizeF(100, 300) << QSizeF(120, 40) << QPointF(50, 150)
                                                             << QPointF(8, 102);
    // Centring would put x at 340, but the right limit is 400 - 100 - 8 = 292.
    QTest::newRow("kept from the right edge") << QSizeF(400, 300) << QSizeF(100, 40) << QPointF(390, 150)
                                              << QPointF(292, 102);
    QTest::newRow("kept from the left edge") << QSizeF(400, 300) << QSizeF(100, 40) << QPointF(10, 150) << QPointF(8, 102);
    // Above would be 30 - 48 = -18, so the box goes below at 38. The bottom limit 60 - 40 - 8 = 12
    // then pulls it up.
    QTest::newRow("below but not past the bottom") << QSizeF(400, 60) << QSizeF(100, 40) << QPointF(200, 30)
                                                   << QPointF(150, 12);
    // The bottom limit is 30 - 40 - 8 = -18 here; where the two limits conflict, the 8 px at the
    // top wins.
    QTest::newRow("taller than the container sits at 8") << QSizeF(400, 30) << QSizeF(100, 40) << QPointF(200, 20)
                                                         << QPointF(150, 8);
    // 56 - 40 - 8 is exactly 8, which still counts as fitting above.
    QTest::newRow("exactly fits above") << QSizeF(400, 300) << QSizeF(100, 40) << QPointF(200, 56) << QPointF(150, 8);
}

void AxisTicksTest::anchoredBox()
{
    QFETCH(QSizeF, container);
    QFETCH(QSizeF, box);
    QFETCH(QPointF, anchor);
    QFETCH(QPointF, expected);
    QCOMPARE(anchoredBoxPosition(container, box, anchor), expected);
}

QTEST_GUILESS_MAIN(AxisTicksTest)
#include "test_axis_ticks.moc"
