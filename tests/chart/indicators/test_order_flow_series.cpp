/*
 * Checks the calculations behind the order-flow panels: per-candle columns, scales, readout texts
 * and the search for divergences between price and CVD. Taker bars, minute buckets or liquidation
 * events go into a compute function, and the resulting series is compared directly or passed on to
 * the text functions. A column holds one value per candle, with NaN where there is none, which is
 * different from a recorded zero. The helpers place their input on one shared grid of 5-minute
 * candles from kStart, so an index means the same candle throughout a test. Swing points, pairs,
 * the readout window and the status text are tested in the order in which they build on each
 * other.
 */
#include <QTest>

#include <QDateTime>
#include <QTimeZone>

#include <cmath>
#include <limits>

#include "chart/indicators/flow/cvd_divergences.h"
#include "chart/indicators/flow/order_flow_readouts.h"
#include "chart/indicators/flow/order_flow_series.h"
#include "chart/indicators/flow/recorded_flow_series.h"

using namespace vantorel;
using namespace Qt::StringLiterals;

using Column = std::vector<double>;
using Bars = QList<TakerVolumeBar>;
using Gaps = QList<std::pair<qint64, qint64>>;
using Events = QList<LiquidationEvent>;
using Divergences = std::vector<CvdDivergence>;
// QTest::addColumn and QFETCH need these types known to the meta-type system. The aliases are
// required because a comma inside template arguments, as in a pair, would split the macro's
// argument.
Q_DECLARE_METATYPE(Bars)
Q_DECLARE_METATYPE(Gaps)
Q_DECLARE_METATYPE(Events)
Q_DECLARE_METATYPE(Divergences)
Q_DECLARE_METATYPE(Column)
using ClassCounts = QList<std::pair<int, int>>;
Q_DECLARE_METATYPE(ClassCounts)
using OptionalDivergence = std::optional<CvdDivergence>;
Q_DECLARE_METATYPE(OptionalDivergence)

namespace {

constexpr double N = std::numeric_limits<double>::quiet_NaN();
constexpr qint64 kMinute = 60'000;
// The integer division rounds down to a whole minute, so adding multiples of kMinute gives valid
// bucket keys. The start is not on a 5-minute mark of the clock (29666667 minutes leaves 2 when
// divided by 5), so candles must be found from their open times and not by rounding.
constexpr qint64 kStart = 1'780'000'020'000 / kMinute * kMinute;

// NaN equals NaN here: both mean "none".
bool sameColumn(const Column &a, const Column &b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The first test is needed because a comparison with NaN is false: without it, NaN against
        // 7 would pass as equal. The tolerance covers rounding in shares and scaled values.
        if (std::isnan(a[i]) != std::isnan(b[i]) || (!std::isnan(a[i]) && std::abs(a[i] - b[i]) > 1e-9))
            return false;
    }
    return true;
}

QString shown(const Column &c)
{
    QStringList parts;
    for (double v : c)
        parts << (std::isnan(v) ? u"N"_s : QString::number(v));
    return parts.join(u", "_s);
}

// An expected column written in place needs its own parentheses, as in (Column{N, N}), since the
// preprocessor splits arguments at commas inside braces.
#define COMPARE_COLUMN(actual, expected)                                                                              \
    QVERIFY2(sameColumn(actual, expected), qPrintable(shown(actual) + u" != "_s + shown(expected)))

// Open times of n candles of the interval from kStart.
Column openTimes(int n, qint64 interval = 5 * kMinute)
{
    Column times;
    for (int i = 0; i < n; ++i)
        times.push_back(double(kStart + i * interval));
    return times;
}

// The default interval is the same as that of openTimes; a test that changes one has to change the
// other, or the bar falls between candles.
TakerVolumeBar bar(int candle, double buy, double sell, qint64 trades, qint64 interval = 5 * kMinute)
{
    return TakerVolumeBar{kStart + candle * interval, buy, sell, trades};
}

// One minute's bucket of the given class with a count and its buy and sell notional.
void addBucket(MinuteFlowBuckets &buckets, qint64 minute, int sizeClass, qint64 count, double buy = 0, double sell = 0)
{
    // Indexing creates the minute's entry on first use, and the values are added, so repeated
    // calls for one minute and class accumulate.
    TradeSizeBucket &bucket = buckets.minutes[minute][sizeClass];
    bucket.count += count;
    bucket.buyNotional += buy;
    bucket.sellNotional += sell;
}

// Passed to the text functions as their time formatter and also used to build the expected texts.
// UTC keeps the result independent of the machine's time zone. The tests cut out mid(5, 11), which
// is the month, day, hour and minute, and replace the T by a space.
QString timestampOf(int index)
{
    return QDateTime::fromMSecsSinceEpoch(kStart + index * 5 * kMinute, QTimeZone::utc()).toString(u"yyyy-MM-ddTHH:mm:ss"_s);
}

// A flat line of lows with dips: index to low.
Column lowsWithDips(int n, const QList<std::pair<int, double>> &dips)
{
    // Round brackets matter: braces would make a column of two values instead of n equal ones. The
    // dips are written without a range check, so their indices must be below n.
    Column lows(std::size_t(n), 100.0);
    for (const auto &[i, v] : dips)
        lows[std::size_t(i)] = v;
    return lows;
}

// Used as a CVD that rises at every candle, so a later swing has a higher CVD than an earlier one
// and only the price decides the result.
Column ramp(int n)
{
    Column c;
    for (int i = 0; i < n; ++i)
        c.push_back(double(i));
    return c;
}

} // namespace

// The order-flow series, their scales and readouts, and the divergence search, on hand-built input.
class TestOrderFlowSeries final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tradeCount_data()
    {
        QTest::addColumn<Bars>("bars");
        QTest::addColumn<Column>("counts");
        QTest::addColumn<Column>("share");
        QTest::addColumn<Column>("buyLed");
        QTest::addColumn<Column>("sellLed");
        // The share is buy / (buy + sell), so 30 / 40 = 0.75 and 10 / 40 = 0.25. A count goes to
        // just one of the two led columns, and the other stays NaN.
        QTest::newRow("buy led, sell led, no bar") << Bars{bar(0, 30, 10, 7), bar(1, 10, 30, 9)}
                                                   << Column{7, 9, N} << Column{0.75, 0.25, N} << Column{7, N, N}
                                                   << Column{N, 9, N};
        // The bar does have volume, yet a count of 0 blanks its share as well.
        QTest::newRow("0 trades counts as none") << Bars{bar(0, 30, 10, 0)} << Column{N, N, N} << Column{N, N, N}
                                                 << Column{N, N, N} << Column{N, N, N};
        QTest::newRow("buy equals sell is buy led at 50 %") << Bars{bar(1, 20, 20, 4)} << Column{N, 4, N}
                                                             << Column{N, 0.5, N} << Column{N, 4, N} << Column{N, N, N};
        // With nothing bought or sold the share would be 0 / 0, so it is left out, while the tie
        // still puts the count in the buy-led column.
        QTest::newRow("no volume: buy led, no share") << Bars{bar(2, 0, 0, 3)} << Column{N, N, 3} << Column{N, N, N}
                                                       << Column{N, N, 3} << Column{N, N, N};
        // One millisecond after the open is enough to miss: the match is exact and never moves to
        // the nearest candle.
        QTest::newRow("a bar between candles is not used") << Bars{TakerVolumeBar{kStart + 1, 5, 5, 5}}
                                                            << Column{N, N, N} << Column{N, N, N} << Column{N, N, N}
                                                            << Column{N, N, N};
    }
    void tradeCount()
    {
        QFETCH(Bars, bars);
        const TradeCountSeries series = computeTradeCountSeries(&bars, openTimes(3));
        QFETCH(Column, counts);
        QFETCH(Column, share);
        QFETCH(Column, buyLed);
        QFETCH(Column, sellLed);
        COMPARE_COLUMN(series.tradeCounts, counts);
        COMPARE_COLUMN(series.takerBuyShare, share);
        COMPARE_COLUMN(series.buyLedTrades, buyLed);
        COMPARE_COLUMN(series.sellLedTrades, sellLed);
    }

    // A null list still gives columns as long as the open times, filled with NaN, so callers can
    // index them by candle without checking for bars.
    void barsOfAnotherChartGiveNothing()
    {
        const TradeCountSeries counts = computeTradeCountSeries(nullptr, openTimes(2));
        COMPARE_COLUMN(counts.tradeCounts, (Column{N, N}));
        const TakerFlowSeries flow = computeTakerFlowSeries(nullptr, openTimes(2));
        COMPARE_COLUMN(flow.cvd, (Column{N, N}));
    }

    void tradeCountReadout_data()
    {
        QTest::addColumn<Bars>("bars");
        QTest::addColumn<QString>("expected");
        QTest::newRow("999 stays plain") << Bars{bar(0, 1, 1, 999)} << u"Trades 999 · Taker buy 50%"_s;
        QTest::newRow("1000 is compact") << Bars{bar(0, 1, 1, 1000)} << u"Trades 1.00K · Taker buy 50%"_s;
        QTest::newRow("1234") << Bars{bar(0, 1, 3, 1234)} << u"Trades 1.23K · Taker buy 25%"_s;
        // 1 / 8 is 12.5 %, which shows the rule: rounding halves to even would give 12, not 13.
        QTest::newRow("a half rounds away from zero") << Bars{bar(0, 1, 7, 2)} << u"Trades 2 · Taker buy 13%"_s;
        QTest::newRow("no volume: share -") << Bars{bar(0, 0, 0, 5)} << u"Trades 5 · Taker buy -"_s;
        QTest::newRow("0 trades: no data") << Bars{bar(0, 3, 1, 0)} << u"Trade Count: No data"_s;
    }
    void tradeCountReadout()
    {
        QFETCH(Bars, bars);
        QFETCH(QString, expected);
        // The namespace has to be written out because the test slot of the same name hides the
        // free function inside the class. The same holds for the other qualified calls below.
        QCOMPARE(vantorel::tradeCountReadout(computeTradeCountSeries(&bars, openTimes(1)), 0, AppLanguage::English),
                 expected);
    }

    void takerFlow()
    {
        // The CVD carries over a candle without a bar.
        const Bars bars{bar(0, 1500, 2000, 5), bar(2, 300, 100, 5), bar(3, 100, 100, 5)};
        const TakerFlowSeries series = computeTakerFlowSeries(&bars, openTimes(4));
        COMPARE_COLUMN(series.buyVolume, (Column{1500, N, 300, 100}));
        // Selling is stored negative so that it draws downwards, while the title shows it without
        // the sign.
        COMPARE_COLUMN(series.sellVolume, (Column{-2000, N, -100, -100}));
        // The running sum is 1500 - 2000 = -500, then -500 + 200 = -300, then -300 + 0. Candle 1
        // shows no value but does not reset the sum.
        COMPARE_COLUMN(series.cvd, (Column{-500, N, -300, -300}));
        QCOMPARE(takerFlowTitle(series, 0, AppLanguage::English), u"Taker Flow  Buy 1.50K · Sell 2.00K · Net -500.00"_s);
        // A net of zero takes a plus sign and no decimals, unlike the other amounts.
        QCOMPARE(takerFlowTitle(series, 3, AppLanguage::English), u"Taker Flow  Buy 100.00 · Sell 100.00 · Net +0"_s);
        QCOMPARE(takerFlowTitle(series, 1, AppLanguage::English), u"Taker Flow: No data"_s);
        QCOMPARE(takerFlowTitle(series, 0, AppLanguage::TraditionalChinese), u"主動成交  買入 1.50K · 賣出 2.00K · 淨額 -500.00"_s);
        QCOMPARE(takerFlowSuffix(series, 2, AppLanguage::English), u" · CVD -300.00"_s);
        QCOMPARE(takerFlowSuffix(series, 1, AppLanguage::English), QString());
    }

    void takerFlowScale_data()
    {
        QTest::addColumn<Column>("buy");
        QTest::addColumn<Column>("sell");
        QTest::addColumn<Column>("cvd");
        QTest::addColumn<double>("f");
        QTest::addColumn<Column>("scaled");
        // The limit is the largest volume on either side plus a tenth: 20 * 1.1 = 22. The CVD of 0
        // to 10 has centre 5 and half-span 5, so its ends land at 0.9 * 22 = 19.8 below and above
        // zero.
        QTest::newRow("spans 90 %") << Column{10, 5} << Column{-20, -5} << Column{0, 10} << 22.0
                                    << Column{-19.8, 19.8};
        // A span of zero cannot be divided by, so the line is put on the zero line.
        QTest::newRow("equal CVD is flat at zero") << Column{10, 10} << Column{-5, -5} << Column{7, 7} << 11.0
                                                   << Column{0, 0};
        // With no volume the largest value is taken as 1, giving 1 * 1.1, so the axis never
        // collapses to zero height.
        QTest::newRow("nothing in view") << Column{N, N} << Column{N, N} << Column{N, N} << 1.1 << Column{N, N};
        // A NaN bar counts as none instead of making the scale NaN.
        QTest::newRow("NaN volume is no value") << Column{N, 10} << Column{-5, N} << Column{0, 10} << 11.0
                                                << Column{-9.9, 9.9};
        // One infinite value makes the whole span unusable, so both points go to zero, even the
        // finite 3.
        QTest::newRow("infinite CVD is no span") << Column{1, 1} << Column{-1, -1}
                                                 << Column{-std::numeric_limits<double>::infinity(), 3} << 1.1
                                                 << Column{0, 0};
    }
    void takerFlowScale()
    {
        QFETCH(Column, buy);
        QFETCH(Column, sell);
        QFETCH(Column, cvd);
        const TakerFlowSeries series{buy, sell, cvd};
        const TakerFlowScale scale = vantorel::takerFlowScale(IndexRange{0, 1}, series);
        QFETCH(double, f);
        QCOMPARE(scale.f, f);
        // These must be finite even when the window holds no CVD, since scaledCvd works with both.
        QVERIFY(std::isfinite(scale.centre) && std::isfinite(scale.half));
        QFETCH(Column, scaled);
        COMPARE_COLUMN(scaledCvd(series, scale), scaled);
    }

    void thresholdClass_data()
    {
        QTest::addColumn<ClassCounts>("classes");
        QTest::addColumn<int>("expected");
        QTest::addColumn<QString>("edge");
        // The threshold is the lowest class at which the running count reaches 95 % of all trades.
        // Class 10 gives only 94 of 100, so class 20 is taken. The edges shown fit 10^(class /
        // 16): class 20 gives 10^1.25 = 17.78.
        QTest::newRow("94/6 trades") << ClassCounts{{10, 94}, {20, 6}} << 20 << u"$17.78"_s;
        QTest::newRow("one class") << ClassCounts{{40, 12}} << 40 << u"$316.23"_s;
        QTest::newRow("95 % reached exactly") << ClassCounts{{10, 95}, {20, 5}} << 10 << u"$4.22"_s;
    }
    void thresholdClass()
    {
        QFETCH(ClassCounts, classes);
        MinuteFlowBuckets buckets;
        for (const auto &[sizeClass, count] : classes)
            addBucket(buckets, kStart, sizeClass, count);
        QFETCH(int, expected);
        QCOMPARE(largeTradeThresholdClass(buckets), std::optional<int>(expected));
        // Set only now, which shows that the threshold comes from the counts alone; the series and
        // the text need the start of coverage.
        buckets.coverageStart = kStart;
        const LargeTradesSeries series = computeLargeTradesSeries(&buckets, openTimes(1), 5 * kMinute);
        QFETCH(QString, edge);
        QCOMPARE(largeTradesSuffix(series, LargeTradesFeedState{true, false, buckets.coverageStart}, timestampOf,
                                   AppLanguage::English),
                 u" · Large ≥ "_s + edge + u" · since "_s + timestampOf(0).mid(5, 11).replace(u'T', u' '));
    }

    void noTradesNoThreshold()
    {
        // Coverage exists, but without trades there is no threshold, so the counts are NaN and not
        // the 0 that a recorded candle without large trades gets.
        MinuteFlowBuckets buckets;
        buckets.coverageStart = kStart;
        QCOMPARE(largeTradeThresholdClass(buckets), std::nullopt);
        const LargeTradesSeries series = computeLargeTradesSeries(&buckets, openTimes(2), 5 * kMinute);
        COMPARE_COLUMN(series.largeTradeCount, (Column{N, N}));
        QCOMPARE(vantorel::largeTradesReadout(series, 0, {true, false, kStart}, AppLanguage::English),
                 u"Large Trades: Loading recent trades…"_s);
        QCOMPARE(largeTradesSuffix(series, {true, false, kStart}, timestampOf, AppLanguage::English), QString());
    }

    void largeTradeCandles_data()
    {
        QTest::addColumn<qint64>("coverageStart");
        QTest::addColumn<Gaps>("gaps");
        QTest::addColumn<QList<qint64>>("minutes");
        QTest::addColumn<Column>("counts");
        const qint64 c = 5 * kMinute;
        // Candle 0 ends exactly where coverage begins, so it has no covered time at all.
        QTest::newRow("a candle ending at the coverage start is not recorded")
            << kStart + c << Gaps{} << QList<qint64>{} << Column{N, 0, 0};
        // Candle 1 is covered for its last three minutes only, and that is enough to make it
        // recorded.
        QTest::newRow("recording began mid-candle") << kStart + c + 2 * kMinute << Gaps{} << QList<qint64>{}
                                                    << Column{N, 0, 0};
        QTest::newRow("a candle wholly in a gap is not recorded")
            << kStart << Gaps{{kStart + c, kStart + 2 * c}} << QList<qint64>{} << Column{0, N, 0};
        // The gap starts one minute into candle 1 and runs to the end of candle 2. Candle 1 keeps
        // its trade from the first minute, while candle 2 lies wholly inside and becomes NaN.
        QTest::newRow("a candle that only overlaps a gap is recorded")
            << kStart << Gaps{{kStart + c + kMinute, kStart + 3 * c}} << QList<qint64>{kStart + c} << Column{0, 1, N};
        // A candle includes its open time and excludes its end, so kStart + c belongs to candle 1
        // and the minute before it to candle 0.
        QTest::newRow("a minute at a candle's end goes to the next")
            << kStart << Gaps{} << QList<qint64>{kStart + c, kStart + c - kMinute} << Column{1, 1, 0};
        // The minute at kStart does fall into candle 0, but that candle is not recorded, so its
        // trade must not turn the NaN into a count.
        QTest::newRow("minutes before the first candle or not recorded are dropped")
            << kStart + c << Gaps{} << QList<qint64>{kStart - kMinute, kStart} << Column{N, 0, 0};
    }
    void largeTradeCandles()
    {
        QFETCH(qint64, coverageStart);
        QFETCH(Gaps, gaps);
        QFETCH(QList<qint64>, minutes);
        MinuteFlowBuckets buckets;
        buckets.coverageStart = coverageStart;
        buckets.gaps = gaps;
        // One small trade keeps the threshold at class 30 whatever the minutes hold.
        addBucket(buckets, kStart - 10 * kMinute, 30, 1);
        for (const qint64 minute : minutes)
            addBucket(buckets, minute, 30, 1, 100, 50);
        const LargeTradesSeries series = computeLargeTradesSeries(&buckets, openTimes(3), 5 * kMinute);
        QFETCH(Column, counts);
        COMPARE_COLUMN(series.largeTradeCount, counts);
    }

    void largeTradesReadout_data()
    {
        QTest::addColumn<double>("buy");
        QTest::addColumn<double>("sell");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("expected");
        QTest::newRow("example") << 1250.0 << 830.5 << 4 << u"Buy $1.25K · Sell $830.50 · Net +$419.50 · 4 trades"_s;
        QTest::newRow("net of 0") << 10.0 << 10.0 << 2 << u"Buy $10.00 · Sell $10.00 · Net +$0 · 2 trades"_s;
        QTest::newRow("sell heavy") << 100.0 << 350.0 << 3 << u"Buy $100.00 · Sell $350.00 · Net -$250.00 · 3 trades"_s;
    }
    void largeTradesReadout()
    {
        QFETCH(double, buy);
        QFETCH(double, sell);
        QFETCH(int, count);
        // Sells go in negative, as the compute function would store them, and 20 is the threshold
        // class. Having a threshold is what separates the texts below from the loading text.
        LargeTradesSeries series{{buy}, {double(count)}, {-sell}, 20};
        QFETCH(QString, expected);
        QCOMPARE(vantorel::largeTradesReadout(series, 0, {true, false, kStart}, AppLanguage::English), expected);
        // The unavailable flag wins even though the series holds values for this candle.
        QCOMPARE(vantorel::largeTradesReadout(series, 0, {true, true, kStart}, AppLanguage::English),
                 u"Large Trades: Binance stream unavailable"_s);
        // The count column alone decides whether a candle was recorded; the buy and sell values
        // are still there and are ignored.
        series.largeTradeCount = {N};
        QCOMPARE(vantorel::largeTradesReadout(series, 0, {true, false, kStart}, AppLanguage::English),
                 u"Large Trades: Not recorded for this candle"_s);
    }

    void liquidationCandles_data()
    {
        QTest::addColumn<qint64>("startedAt");
        QTest::addColumn<Gaps>("gaps");
        QTest::addColumn<Events>("events");
        QTest::addColumn<Column>("counts");
        QTest::addColumn<Column>("longs");
        QTest::addColumn<Column>("shorts");
        QTest::addColumn<int>("first");
        const qint64 c = 5 * kMinute;
        // Recording starts one minute into candle 1, which already counts as recorded and so
        // becomes the first recorded index.
        QTest::newRow("the candle holding the start and later ones are recorded")
            << kStart + c + kMinute << Gaps{} << Events{} << Column{N, 0, 0} << Column{N, 0, 0} << Column{N, 0, 0} << 1;
        // An event's size is the product of its two numbers: 10 * 2 = 20 goes down for the forced
        // sell and 5 * 3 = 15 up for the forced buy. In a recorded candle the side without events
        // is 0, not NaN.
        QTest::newRow("forced sells go down, forced buys up")
            << kStart << Gaps{}
            << Events{{kStart + kMinute, 10, 2, true}, {kStart + 2 * kMinute, 5, 3, false}, {kStart + c, 1, 1, true}}
            << Column{2, 1, 0} << Column{-20, -1, 0} << Column{15, 0, 0} << 0;
        // The gap excludes its end: the event at kStart + c is dropped with candle 1, while the
        // one at kStart + 2c, the moment the gap ends, counts in candle 2.
        QTest::newRow("an event at a candle's end goes to the next, one in a gap is dropped")
            << kStart << Gaps{{kStart + c, kStart + 2 * c}} << Events{{kStart + c, 10, 1, false}, {kStart + 2 * c, 10, 1, false}}
            << Column{0, N, 1} << Column{0, N, 0} << Column{0, N, 10} << 0;
        // The later candle's event comes first in the list, so a single forward pass that relied
        // on sorted times would lose the second one.
        QTest::newRow("events out of time order")
            << kStart << Gaps{} << Events{{kStart + c + kMinute, 2, 1, false}, {kStart + kMinute, 3, 1, true}}
            << Column{1, 1, 0} << Column{-3, 0, 0} << Column{0, 2, 0} << 0;
    }
    void liquidationCandles()
    {
        QFETCH(qint64, startedAt);
        QFETCH(Gaps, gaps);
        QFETCH(Events, events);
        // The view holds only addresses, so events and gaps must live until the computation
        // returns.
        const LiquidationsSeries series
            = computeLiquidationsSeries(LiquidationRecordingView{startedAt, &events, &gaps}, openTimes(3), 5 * kMinute);
        QFETCH(Column, counts);
        QFETCH(Column, longs);
        QFETCH(Column, shorts);
        QFETCH(int, first);
        COMPARE_COLUMN(series.eventCount, counts);
        COMPARE_COLUMN(series.longLiquidations, longs);
        COMPARE_COLUMN(series.shortLiquidations, shorts);
        QCOMPARE(series.firstRecordedIndex, std::optional<int>(first));
    }

    void liquidationReadouts()
    {
        // Both events lie in candle 0, before recording starts in the first series, so they must
        // neither fill that candle nor spill into candle 1.
        const Events events{{kStart + kMinute, 1250, 1, true}, {kStart + kMinute, 830.5, 1, false}};
        const Gaps gaps;
        const LiquidationsSeries series
            = computeLiquidationsSeries(LiquidationRecordingView{kStart + 5 * kMinute, &events, &gaps}, openTimes(2), 5 * kMinute);
        QCOMPARE(liquidationsReadout(series, 1, false, AppLanguage::English),
                 u"Long liquidations $0 · Short liquidations $0 · 0 events"_s);
        QCOMPARE(liquidationsReadout(series, 0, false, AppLanguage::English),
                 u"Liquidations: Not recorded for this candle"_s);
        QCOMPARE(liquidationsReadout(series, 1, true, AppLanguage::English), u"Liquidations: Binance stream unavailable"_s);
        QCOMPARE(liquidationsSuffix(series, timestampOf, AppLanguage::SimplifiedChinese),
                 u" · 自 "_s + timestampOf(1).mid(5, 11).replace(u'T', u' ') + u" 起"_s);
        // The same events with recording started at kStart now count, which shows that only the
        // start time kept them out above.
        const LiquidationsSeries all
            = computeLiquidationsSeries(LiquidationRecordingView{kStart, &events, &gaps}, openTimes(2), 5 * kMinute);
        QCOMPARE(liquidationsReadout(all, 0, false, AppLanguage::English),
                 u"Long liquidations $1.25K · Short liquidations $830.50 · 2 events"_s);
        // No recording at all is allowed as input and leaves the first recorded index empty.
        QCOMPARE(computeLiquidationsSeries(std::nullopt, openTimes(2), 5 * kMinute).firstRecordedIndex, std::nullopt);
    }

    void recordedFlowTop_data()
    {
        QTest::addColumn<Column>("up");
        QTest::addColumn<Column>("down");
        QTest::addColumn<double>("top");
        // The largest size on either side gets a tenth of headroom: 20 * 1.1 = 22. When there is
        // nothing above zero the top is exactly 1, with no headroom added.
        QTest::newRow("largest side") << Column{10, 4} << Column{-2, -20} << 22.0;
        QTest::newRow("nothing recorded") << Column{N, N} << Column{N, N} << 1.0;
        QTest::newRow("recorded zeros") << Column{0, 0} << Column{0, 0} << 1.0;
        // A NaN is no value, not a NaN scale.
        QTest::newRow("NaN is no value") << Column{std::numeric_limits<double>::quiet_NaN(), 5} << Column{-1, N} << 5.5;
    }
    void recordedFlowTop()
    {
        QFETCH(Column, up);
        QFETCH(Column, down);
        QFETCH(double, top);
        QCOMPARE(vantorel::recordedFlowTop(IndexRange{0, 1}, up, down), top);
    }

    void swingPoint_data()
    {
        QTest::addColumn<Column>("lows");
        QTest::addColumn<int>("j");
        QTest::addColumn<bool>("swing");
        QTest::newRow("lowest in reach") << lowsWithDips(20, {{8, 90}}) << 8 << true;
        // The later side reaches 5 candles, so for index 8 a lower value at 13 rules the swing
        // out, while one at 14 in the next row is out of reach.
        QTest::newRow("a lower one 5 after") << lowsWithDips(20, {{8, 90}, {13, 89}}) << 8 << false;
        QTest::newRow("a lower one 6 after") << lowsWithDips(20, {{8, 90}, {14, 89}}) << 8 << true;
        // Ties are treated differently on the two sides: an equal low before j rules it out, one
        // after j does not. Two equal lows close together thus give one swing, the earlier.
        QTest::newRow("equal lows at j - 2 and j") << lowsWithDips(20, {{6, 90}, {8, 90}}) << 8 << false;
        QTest::newRow("equal lows at j and j + 2") << lowsWithDips(20, {{8, 90}, {10, 90}}) << 8 << true;
    }
    void swingPoint()
    {
        QFETCH(Column, lows);
        QFETCH(int, j);
        QFETCH(bool, swing);
        QCOMPARE(isSwingPoint(lows, j, true), swing);
        // The same shape upside down is a swing high.
        Column highs;
        for (double v : lows)
            highs.push_back(-v);
        QCOMPARE(isSwingPoint(highs, j, false), swing);
    }

    void divergences_data()
    {
        QTest::addColumn<Column>("lows");
        QTest::addColumn<Column>("cvd");
        QTest::addColumn<double>("atr");
        QTest::addColumn<Divergences>("expected");
        const int n = 40;
        // The price falls by 1, which is 0.5 ATR, while the CVD rises from 10 to 20, so the pair
        // is bullish.
        QTest::newRow("lower low, higher CVD") << lowsWithDips(n, {{10, 90}, {20, 89}}) << ramp(n) << 2.0
                                               << Divergences{{10, 20, true}};
        // The same fall of 1 is only a quarter of an ATR of 4, too small to count as a lower low.
        QTest::newRow("0.25 ATR is refused") << lowsWithDips(n, {{10, 90}, {20, 89}}) << ramp(n) << 4.0 << Divergences{};
        QTest::newRow("a NaN ATR passes") << lowsWithDips(n, {{10, 90}, {20, 89}}) << ramp(n) << N
                                          << Divergences{{10, 20, true}};
        // A flat CVD is equal at both swings, and equal is not higher.
        QTest::newRow("higher CVD needed") << lowsWithDips(n, {{10, 90}, {20, 89}}) << Column(std::size_t(n), 3.0) << 2.0
                                           << Divergences{};
        // The dip 4 before the lower one is no swing; the lower one pairs with the next swing.
        QTest::newRow("dips 4 apart are never paired")
            << lowsWithDips(n, {{10, 90}, {14, 89}, {24, 88}}) << ramp(n) << 2.0 << Divergences{{14, 24, true}};
        // The swings are 67 - 6 = 61 candles apart, one more than allowed. Both keep at least 5
        // candles on either side, so the distance is the only reason for refusal.
        QTest::newRow("more than 60 apart") << lowsWithDips(80, {{6, 90}, {67, 89}}) << ramp(80) << 2.0 << Divergences{};
        // The low at 16 is higher than the one at 8 and forms no pair, but it still replaces it,
        // so 26 is paired with 16.
        QTest::newRow("every swing becomes the previous")
            << lowsWithDips(n, {{8, 90}, {16, 91}, {26, 89}}) << ramp(n) << 2.0 << Divergences{{16, 26, true}};
        Column noCvd = ramp(n);
        // The low at 20 would otherwise become the previous swing, and 89 at 28 is not lower than
        // its 88. Skipping it leaves 90 at 8 to compare with, which does give a pair.
        noCvd[20] = N;
        QTest::newRow("a swing without CVD is skipped and keeps the previous")
            << lowsWithDips(n, {{8, 90}, {20, 88}, {28, 89}}) << noCvd << 2.0 << Divergences{{8, 28, true}};
        // A swing needs 5 candles after it, and in a column of 10 the dip at index 5 has only 4.
        QTest::newRow("fewer than 11 candles") << lowsWithDips(10, {{5, 90}}) << ramp(10) << 2.0 << Divergences{};
    }
    void divergences()
    {
        QFETCH(Column, lows);
        QFETCH(Column, cvd);
        QFETCH(double, atr);
        // Flat highs hold no swing high.
        const Column highs(lows.size(), 200.0);
        const Divergences found = detectCvdDivergences(highs, lows, cvd, Column(lows.size(), atr));
        QFETCH(Divergences, expected);
        QCOMPARE(found, expected);
    }

    void bearishAndSorted()
    {
        const int n = 40;
        Column highs(std::size_t(n), 100.0);
        // The highs rise from 110 to 111 while the CVD falls from -12 to -22, which makes the
        // bearish pair.
        highs[12] = 110;
        highs[22] = 111;
        Column cvd;
        for (int i = 0; i < n; ++i)
            cvd.push_back(double(-i));
        const Column lows = lowsWithDips(n, {{8, 90}, {18, 89}});
        // The lows' divergence ends first; both sides come back in toIndex order.
        Column cvdMixed = cvd;
        // A falling CVD would hold no bullish pair, so candle 18 is raised above the -8 at candle
        // 8. Candles 12 and 22 keep their values, which leaves the bearish pair as it was.
        cvdMixed[18] = 5;
        const Divergences found = detectCvdDivergences(highs, lows, cvdMixed, Column(std::size_t(n), 1.0));
        QCOMPARE(found, (Divergences{{8, 18, true}, {12, 22, false}}));
    }

    void readoutWindow_data()
    {
        QTest::addColumn<int>("r");
        QTest::addColumn<OptionalDivergence>("expected");
        const CvdDivergence first{10, 20, true};
        const CvdDivergence second{20, 30, false};
        QTest::newRow("before the earlier swing") << 9 << OptionalDivergence();
        QTest::newRow("at the earlier swing") << 10 << std::optional(first);
        // A divergence is shown from its earlier swing to 5 candles after its later one, so these
        // two cover 10 to 25 and 20 to 35. Candle 25 lies in both, and the one that ends later
        // wins.
        QTest::newRow("5 after the later swing") << 25 << std::optional(second);
        QTest::newRow("inside both: the latest") << 22 << std::optional(second);
        QTest::newRow("6 after the last") << 36 << OptionalDivergence();
        QTest::newRow("5 after the last") << 35 << std::optional(second);
    }
    void readoutWindow()
    {
        QFETCH(int, r);
        QFETCH(OptionalDivergence, expected);
        QCOMPARE(divergenceAt(Divergences{{10, 20, true}, {20, 30, false}}, r), expected);
    }

    void divergenceStatus()
    {
        const TakerFlowSeries flow{Column(41, 1.0), Column(41, -1.0), ramp(41)};
        const Divergences one{{10, 40, true}};
        // 45 is the last index that still belongs to the pair ending at 40, so the text describes
        // that pair with both of its times.
        QCOMPARE(vantorel::divergenceStatus(one, flow, 45, timestampOf, AppLanguage::English),
                 u"◆ Bullish divergence · Price down, CVD up · "_s + timestampOf(10).mid(5, 11).replace(u'T', u' ')
                     + u" → "_s + timestampOf(40).mid(5, 11).replace(u'T', u' '));
        // Candle 5 lies before the pair starts, so the text falls back to the number found and the
        // latest end.
        QCOMPARE(vantorel::divergenceStatus(one, flow, 5, timestampOf, AppLanguage::English),
                 u"Div: 1 in the loaded candles · latest "_s + timestampOf(40).mid(5, 11).replace(u'T', u' '));
        QCOMPARE(vantorel::divergenceStatus({}, flow, 5, timestampOf, AppLanguage::English),
                 u"Div: no clear divergence in the loaded candles"_s);
        // Without any CVD the status is a single space, not an empty string and not the message
        // that no divergence was found.
        const TakerFlowSeries none{Column(3, N), Column(3, N), Column(3, N)};
        QCOMPARE(vantorel::divergenceStatus({}, none, 1, timestampOf, AppLanguage::English), u" "_s);
    }
};

// The formatters and calculations here need no window system, so a core application is enough.
QTEST_GUILESS_MAIN(TestOrderFlowSeries)
#include "test_order_flow_series.moc"
