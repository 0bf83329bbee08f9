/*
 * Checks the average true range, the support and resistance zones, the recent swings and the coin
 * card's levels against price series whose answers can be worked out by hand. Series holds the
 * middle of each bar and derives highs, lows and closes from it, so a row just moves single bars
 * and states what it expects. For the card's levels, payloadOf turns such a series into JSON
 * candles, so parsing, zones and swings are tested there as one chain.
 */
#include <cmath>
#include <limits>

#include <QJsonArray>
#include <QTest>

#include "alerts/brief/support_resistance.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {

// Bars of range 1 round a gently rising middle (1/64 a bar), each closing on the next bar's
// middle: every true range is 1, so the ATR is exactly 1 and every level below is an exact
// binary fraction. A rising middle makes no pivot and no swing of its own; bumps and dips do.
struct Series
{
    explicit Series(int n)
    {
        for (int i = 0; i < n; ++i)
            middles.append(100.0 + i / 64.0);
    }
    // A bar whose high is the level; it must stand above the highs around it.
    Series &highAt(int index, double level)
    {
        // The whole bar moves, not just its high: a level of 103 puts the middle at 102.5 and the
        // low at 102. The bar before closes on the new middle, so the jump leaves the true range
        // at 1.
        middles[index] = level - 0.5;
        return *this;
    }
    Series &lowAt(int index, double level)
    {
        middles[index] = level + 0.5;
        return *this;
    }
    // The close before the newest bar, with the newest bar round it so that the ATR stays 1.
    Series &closeBeforeNewest(double close)
    {
        middles.last() = close;
        closeOverrides[middles.size() - 2] = close;
        return *this;
    }
    // Moves the price alone. The ATR is not touched, since a true range uses the close of the bar
    // before and no bar follows this one, so the close may lie far outside its bar.
    Series &newestClose(double close)
    {
        closeOverrides[middles.size() - 1] = close;
        return *this;
    }
    QList<double> highs() const
    {
        QList<double> values;
        for (double middle : middles)
            values.append(middle + 0.5);
        return values;
    }
    QList<double> lows() const
    {
        QList<double> values;
        for (double middle : middles)
            values.append(middle - 0.5);
        return values;
    }
    QList<double> closes() const
    {
        QList<double> values;
        // An override wins. Otherwise a bar closes on the next middle, and the newest bar, which
        // has no next one, on its own.
        for (qsizetype i = 0; i < middles.size(); ++i)
            values.append(closeOverrides.value(i, i + 1 < middles.size() ? middles[i + 1] : middles[i]));
        return values;
    }
    QList<double> middles;
    QHash<qsizetype, double> closeOverrides;
};

using Zones = QList<SupportResistanceZone>;

// rank counts outwards from the price, with 1 the nearest, separately for resistance and support.
SupportResistanceZone zone(double low, double high, int touches, bool resistance, int rank)
{
    return {.low = low, .high = high, .touches = touches, .isResistance = resistance, .rank = rank};
}

// The zone round two levels, with the 0.1 ATR margin the computation adds.
SupportResistanceZone around(double first, double last, int touches, bool resistance, int rank)
{
    return zone(first - 0.1, last + 0.1, touches, resistance, rank);
}

// Takes JSON values and not doubles, so that a row can also carry text or null in place of a
// number.
QJsonObject candle(const QJsonValue &high, const QJsonValue &low, const QJsonValue &close)
{
    return {{u"high"_s, high}, {u"low"_s, low}, {u"close"_s, close}, {u"open"_s, close}};
}

QJsonObject payloadOf(const Series &series, const QString &symbol)
{
    QJsonArray rows;
    const QList<double> highs = series.highs();
    const QList<double> lows = series.lows();
    const QList<double> closes = series.closes();
    for (qsizetype i = 0; i < highs.size(); ++i)
        rows.append(candle(highs[i], lows[i], closes[i]));
    return {{u"symbol"_s, symbol}, {u"data"_s, rows}};
}

} // namespace

Q_DECLARE_METATYPE(Series)
Q_DECLARE_METATYPE(std::optional<SwingPoint>)
Q_DECLARE_METATYPE(std::optional<BriefLevels>)

// Average true range, support and resistance zones, recent swings and the coin card's levels.
class SupportResistanceTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void wilderAtr_data();
    void wilderAtr();
    void zones_data();
    void zones();
    void swings_data();
    void swings();
    void briefLevels_data();
    void briefLevels();
};

// Wilder's smoothing starts from the first bar's range and then moves a fourteenth of the way to
// each new true range. In the second row a range of 3 follows a start of 2, which gives 2 + 1/14.
void SupportResistanceTest::wilderAtr_data()
{
    QTest::addColumn<QList<double>>("highs");
    QTest::addColumn<QList<double>>("lows");
    QTest::addColumn<QList<double>>("closes");
    QTest::addColumn<double>("expected");
    QTest::newRow("one bar: its range") << QList<double>{10} << QList<double>{8} << QList<double>{9} << 2.0;
    QTest::newRow("the range is the true range") << QList<double>{10, 12} << QList<double>{8, 9}
                                                 << QList<double>{9, 11} << 2.0 + 1.0 / 14.0;
    // The bar spans 1, but from the close of 9 up to the high of 15 is 6. That is the true range,
    // so the average moves by (6 - 2) / 14.
    QTest::newRow("a gap up from the close") << QList<double>{10, 15} << QList<double>{8, 14}
                                             << QList<double>{9, 14.5} << 2.0 + 4.0 / 14.0;
    QTest::newRow("a gap down from the close") << QList<double>{10, 6} << QList<double>{8, 5}
                                               << QList<double>{9, 5.5} << 2.0 + 2.0 / 14.0;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The first bar's range does not need its close. The NaN enters with the second bar, and the
    // smoothing carries it through the third.
    QTest::newRow("a NaN close poisons the rest") << QList<double>{10, 12, 12} << QList<double>{8, 9, 9}
                                                  << QList<double>{nan, 11, 11} << nan;
    QTest::newRow("a NaN low poisons the rest") << QList<double>{10, 12} << QList<double>{8, nan}
                                                << QList<double>{9, 11} << nan;
}

void SupportResistanceTest::wilderAtr()
{
    QFETCH(QList<double>, highs);
    QFETCH(QList<double>, lows);
    QFETCH(QList<double>, closes);
    QFETCH(double, expected);
    const double atr = wilderAtrLast(highs, lows, closes, highs.size() - 1);
    if (std::isnan(expected))
        QVERIFY(std::isnan(atr));
    else
        QCOMPARE(atr, expected);
}

void SupportResistanceTest::zones_data()
{
    QTest::addColumn<QList<double>>("highs");
    QTest::addColumn<QList<double>>("lows");
    QTest::addColumn<QList<double>>("closes");
    QTest::addColumn<Zones>("expected");

    auto row = [](const char *name, const Series &series, const Zones &expected) {
        QTest::newRow(name) << series.highs() << series.lows() << series.closes() << expected;
    };
    row("a rising market has no pivots", Series(60), {});
    row("two equal highs side by side: 0.2 ATR wide", Series(60).highAt(20, 103).highAt(21, 103),
        {around(103, 103, 2, true, 1)});
    row("29 candles are too few", Series(29).highAt(10, 103).highAt(11, 103), {});
    row("30 candles are enough", Series(30).highAt(10, 103).highAt(11, 103), {around(103, 103, 2, true, 1)});
    row("a lone pivot makes no zone", Series(60).highAt(20, 103), {});
    row("two lows below make a support zone", Series(60).lowAt(20, 97).lowAt(21, 97), {around(97, 97, 2, false, 1)});
    // Neighbouring levels may lie at most half an ATR apart. With 1/64 more, as in the next row,
    // both are lone pivots and no zone is left.
    row("levels 0.5 ATR apart share a zone", Series(60).highAt(15, 103).highAt(30, 103.5),
        {around(103, 103.5, 2, true, 1)});
    row("levels further apart do not", Series(60).highAt(15, 103).highAt(30, 103.5 + 1.0 / 64), {});
    // Sorted upwards the levels are 103, 103.5, 104, 104.5 and 104.75, with no gap above 0.5.
    // 104.5 lies exactly 1.5 from the first and stays; 104.75 lies 1.75 away and drops out as a
    // lone pivot.
    row("a run is cut past 1.5 ATR from its first level",
        Series(80).highAt(10, 104.75).highAt(17, 104.5).highAt(24, 104).highAt(31, 103.5).highAt(38, 103),
        {around(103, 104.5, 4, true, 1)});
    // The newest bar, index 59, does not count as closed. Bar 54 has just 55 to 58 after it and is
    // no pivot, which leaves 53 alone and without a zone.
    row("a pivot needs five closed bars after it", Series(60).highAt(53, 103).highAt(54, 103), {});
    row("the last bars that can pivot", Series(60).highAt(52, 103).highAt(53, 103), {around(103, 103, 2, true, 1)});
    // The pair at 109 is the farthest and drops out. The result lists resistance first, then
    // support, both starting with the zone nearest the price.
    row("four resistance zones: the three nearest",
        Series(90).highAt(10, 109).highAt(11, 109).highAt(25, 107).highAt(26, 107).highAt(40, 105).highAt(41, 105)
            .highAt(55, 103).highAt(56, 103).lowAt(70, 97).lowAt(71, 97),
        {around(103, 103, 2, true, 1), around(105, 105, 2, true, 2), around(107, 107, 2, true, 3),
         around(97, 97, 2, false, 1)});
    row("supports are ranked downwards from the price",
        Series(60).lowAt(10, 95).lowAt(11, 95).lowAt(25, 97).lowAt(26, 97),
        {around(97, 97, 2, false, 1), around(95, 95, 2, false, 2)});
    row("three touches", Series(60).highAt(20, 103).highAt(21, 103).highAt(30, 103.25),
        {around(103, 103.25, 3, true, 1)});

    // The break test: a later close beyond the level by more than half an ATR, on the far side.
    row("a close exactly half an ATR beyond still counts",
        Series(60).highAt(20, 102).highAt(21, 102).closeBeforeNewest(102.5), {around(102, 102, 2, false, 1)});
    // Half an ATR over the level of 102 is 102.5, the last close that spares it. In the row above
    // the price then stands over the zone, which turns the old highs into support; here 1/64 more
    // breaks them.
    row("a close further beyond breaks the level",
        Series(60).highAt(20, 102).highAt(21, 102).closeBeforeNewest(102.5 + 1.0 / 64), {});
    row("a support broken from above", Series(60).lowAt(20, 99).lowAt(21, 99).closeBeforeNewest(98.5 - 1.0 / 64), {});
    row("a support closed on exactly half an ATR below holds",
        Series(60).lowAt(20, 99).lowAt(21, 99).closeBeforeNewest(98.5), {around(99, 99, 2, true, 1)});
    Series atMid = Series(60).highAt(20, 103).highAt(21, 103);
    // Repeats the arithmetic of a zone's middle, low plus high over two, so that rounding in the
    // 0.1 margins gives the same double. The row tests an exact tie, which goes to support.
    atMid.newestClose(((103 - 0.1) + (103 + 0.1)) / 2);
    row("a close exactly at the middle makes support", atMid, {around(103, 103, 2, false, 1)});
    Series belowMid = Series(60).highAt(20, 103).highAt(21, 103);
    belowMid.newestClose(103 - 1.0 / 64);
    row("a close just below the middle keeps resistance", belowMid, {around(103, 103, 2, true, 1)});

    Series flat(40);
    for (double &middle : flat.middles)
        middle = 100;
    // Ties do not rule out a pivot. With the newest of the 40 bars left out, bars 5 to 33 have
    // five closed bars on both sides, which makes 29 touches for the highs and 29 for the lows.
    row("equal bars: every bar pivots on both sides", flat, {around(100.5, 100.5, 29, true, 1),
                                                             around(99.5, 99.5, 29, false, 1)});

    const Series twoHighs = Series(60).highAt(20, 103).highAt(21, 103);
    QList<double> shortLows = twoHighs.lows();
    shortLows.removeLast();
    QTest::newRow("unequal lengths") << twoHighs.highs() << shortLows << twoHighs.closes() << Zones{};
    // The same list serves as high, low and close, so no bar has a range. With an ATR of 0 there
    // is no unit for the distances, and the result must be empty.
    QList<double> flatHighs(40, 100.0);
    QTest::newRow("an ATR of zero") << flatHighs << flatHighs << flatHighs << Zones{};
}

void SupportResistanceTest::zones()
{
    QFETCH(QList<double>, highs);
    QFETCH(QList<double>, lows);
    QFETCH(QList<double>, closes);
    QFETCH(Zones, expected);
    const Zones zones = computeSupportResistanceZones(highs, lows, closes);
    // The sizes come first because QCOMPARE leaves the function on a mismatch, so the loop does
    // not index past the shorter list.
    QCOMPARE(zones.size(), expected.size());
    for (qsizetype i = 0; i < zones.size(); ++i) {
        const QByteArray at = "zone " + QByteArray::number(i);
        // The 0.1 margin has no exact binary form, so the bounds are compared with a tolerance.
        QVERIFY2(qFuzzyCompare(zones[i].low, expected[i].low), at);
        QVERIFY2(qFuzzyCompare(zones[i].high, expected[i].high), at);
        QCOMPARE(zones[i].touches, expected[i].touches);
        QCOMPARE(zones[i].isResistance, expected[i].isResistance);
        QCOMPARE(zones[i].rank, expected[i].rank);
    }
}

void SupportResistanceTest::swings_data()
{
    QTest::addColumn<QList<double>>("highs");
    QTest::addColumn<QList<double>>("lows");
    QTest::addColumn<std::optional<SwingPoint>>("high");
    QTest::addColumn<std::optional<SwingPoint>>("low");
    const std::optional<SwingPoint> none;
    auto row = [](const char *name, const Series &series, std::optional<SwingPoint> high,
                  std::optional<SwingPoint> low) {
        QTest::newRow(name) << series.highs() << series.lows() << high << low;
    };
    row("a rising market has none", Series(40), none, none);
    row("a bump and a dip", Series(40).highAt(20, 103).lowAt(25, 97), SwingPoint{20, 103}, SwingPoint{25, 97});
    row("the most recent bump wins", Series(40).highAt(20, 104).highAt(30, 103), SwingPoint{30, 103}, none);
    row("equal highs: the later one", Series(40).highAt(20, 103).highAt(21, 103), SwingPoint{21, 103}, none);
    // Bar 35 of 40 has four bars after it, 36 to 39. Bar 36 in the next row has three, which is
    // too few.
    row("n - 5 is the newest that can swing", Series(40).highAt(35, 103), SwingPoint{35, 103}, none);
    row("n - 4 is too new", Series(40).highAt(36, 103), none, none);
    // A swing needs three bars before it and four after it. Eight bars leave just index 3 for
    // that, so the dip at 2, with two bars before it, is passed over.
    row("8 candles: only index 3", Series(8).highAt(3, 103).lowAt(2, 97), SwingPoint{3, 103}, none);
    row("7 candles are too few", Series(7).highAt(3, 103), none, none);
    row("29 candles still swing", Series(29).lowAt(12, 97), none, SwingPoint{12, 97});
    const Series series = Series(40).highAt(20, 103);
    QList<double> shortLows = series.lows();
    shortLows.removeLast();
    QTest::newRow("unequal lengths") << series.highs() << shortLows << none << none;
}

void SupportResistanceTest::swings()
{
    QFETCH(QList<double>, highs);
    QFETCH(QList<double>, lows);
    QFETCH(std::optional<SwingPoint>, high);
    QFETCH(std::optional<SwingPoint>, low);
    const auto [swingHigh, swingLow] = findRecentSwings(highs, lows);
    QCOMPARE(swingHigh, high);
    QCOMPARE(swingLow, low);
}

void SupportResistanceTest::briefLevels_data()
{
    QTest::addColumn<QJsonObject>("payload");
    QTest::addColumn<std::optional<BriefLevels>>("expected");

    // Zones and swings differ on purpose: the zones lie at 103 and 97, the newest swings at 102
    // and 96.25. The lone high at 102 is a full ATR from 103 and joins no zone. The bar before the
    // dip closes at 96.75, still above the 96.5 under which the support would break.
    const Series both = Series(60).highAt(20, 103).highAt(21, 103).lowAt(30, 97).lowAt(31, 97).highAt(50, 102)
                            .lowAt(54, 96.25);
    const double lastClose = both.closes().last();
    QTest::newRow("zones and swings on both sides")
        << payloadOf(both, u"BTC/USDT"_s)
        << std::optional(BriefLevels{.lastClose = lastClose,
                                     .nearestResistance = around(103, 103, 2, true, 1),
                                     .nearestSupport = around(97, 97, 2, false, 1),
                                     .swingHigh = 102,
                                     .swingLow = 96.25});
    // Bar 50 is a valid swing, but a price of 110 has passed it. Fields not named in the expected
    // value stay empty, so the row also demands that no zone appears.
    Series highBelow = Series(60).highAt(50, 103);
    highBelow.newestClose(110);
    QTest::newRow("a swing high below the close is left out")
        << payloadOf(highBelow, u"BTC/USDT"_s) << std::optional(BriefLevels{.lastClose = 110});
    Series lowAbove = Series(60).lowAt(50, 97);
    lowAbove.newestClose(90);
    QTest::newRow("a swing low above the close is left out")
        << payloadOf(lowAbove, u"BTC/USDT"_s) << std::optional(BriefLevels{.lastClose = 90});
    QTest::newRow("an answer for another coin") << payloadOf(both, u"ETH/USDT"_s) << std::optional<BriefLevels>();
    QTest::newRow("no candles") << QJsonObject{{u"symbol"_s, u"BTC/USDT"_s}} << std::optional<BriefLevels>();

    // The unusable entries come last, so reading the text as a number or filling in the missing
    // low would move the last close to 101. Ten bars are too few for zones and their steady rise
    // has no swing, which leaves the close of 100 + 9/64.
    QJsonObject mixed = payloadOf(Series(10), u"BTC/USDT"_s);
    QJsonArray rows = mixed.value(u"data"_s).toArray();
    rows.append(candle(120, 80, u"101"_s));
    rows.append(candle(120, QJsonValue(), 101));
    rows.append(u"not a candle"_s);
    mixed.insert(u"data"_s, rows);
    QTest::newRow("entries with a text or missing value are skipped whole")
        << mixed << std::optional(BriefLevels{.lastClose = Series(10).closes().last()});
    QJsonObject textOnly{{u"symbol"_s, u"BTC/USDT"_s}, {u"data"_s, QJsonArray{candle(1, 1, u"1"_s)}}};
    QTest::newRow("no numeric candle") << textOnly << std::optional<BriefLevels>();
}

void SupportResistanceTest::briefLevels()
{
    QFETCH(QJsonObject, payload);
    QFETCH(std::optional<BriefLevels>, expected);
    const std::optional<BriefLevels> levels = computeBriefLevels(payload, u"BTC/USDT"_s);
    // Presence is compared first, so past the early return both sides hold a value.
    QCOMPARE(levels.has_value(), expected.has_value());
    if (!levels)
        return;
    QCOMPARE(levels->lastClose, expected->lastClose);
    QCOMPARE(levels->swingHigh, expected->swingHigh);
    QCOMPARE(levels->swingLow, expected->swingLow);
    for (const auto &[got, want] : {std::pair{levels->nearestResistance, expected->nearestResistance},
                                    std::pair{levels->nearestSupport, expected->nearestSupport}}) {
        QCOMPARE(got.has_value(), want.has_value());
        if (got) {
            QVERIFY(qFuzzyCompare(got->low, want->low));
            QVERIFY(qFuzzyCompare(got->high, want->high));
            QCOMPARE(got->touches, want->touches);
            QCOMPARE(got->isResistance, want->isResistance);
        }
    }
}

QTEST_GUILESS_MAIN(SupportResistanceTest)
#include "test_support_resistance.moc"
