/*
 * Checks the arithmetic, fallbacks and label texts that the derivatives panels depend on, from
 * matching history points to candles to scaling and labelling the open-interest axis. Each _data
 * slot fills a table of inputs and expected results, and the slot of the same name without the
 * suffix runs once per row, fetching the columns by name and calling one free function. Missing
 * values are NaN throughout, so series are compared through a helper that knows about NaN. The
 * last test has no table and checks how a JSON answer becomes a sorted history.
 */
#include <cmath>
#include <limits>

#include <QJsonArray>
#include <QTest>

#include "chart/base/axis_ticks.h"
#include "chart/indicators/derivatives_series.h"
#include "fake_clock.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {

// Stands for "no value at this candle". NaN compares unequal even to itself, so tests must use
// std::isnan or sameValues, never ==.
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
constexpr qint64 kHour = 3'600'000;

using Values = QList<double>;
using Points = QList<std::pair<qint64, double>>;

// Fills all six columns to the same length. The prices and volumes are a constant 1 because the
// tests using this helper vary only the open times.
CandleColumns candlesAt(const QList<qint64> &openTimes)
{
    CandleColumns candles;
    for (const qint64 t : openTimes) {
        candles.openTime.push_back(double(t));
        for (auto *column : {&candles.open, &candles.high, &candles.low, &candles.close, &candles.volume})
            column->push_back(1);
    }
    return candles;
}

// Two series match when they have equal length, NaN in the same places, and numbers within 1e-12
// of each other.
bool sameValues(const std::vector<double> &actual, const Values &expected)
{
    // Has to come first: the loop indexes expected by positions taken from actual.
    if (actual.size() != std::size_t(expected.size()))
        return false;
    for (std::size_t i = 0; i < actual.size(); ++i) {
        const double e = expected.at(qsizetype(i));
        // The NaN check is separate because a difference involving NaN is NaN, and NaN > 1e-12 is
        // false, so a missing value would otherwise pass as a match.
        if (std::isnan(e) != std::isnan(actual[i]) || (!std::isnan(e) && std::abs(e - actual[i]) > 1e-12))
            return false;
    }
    return true;
}

// Gives a failing row a readable message, such as "1.5,1.5,-,-" for two values followed by two
// gaps.
QString describe(const std::vector<double> &values)
{
    QStringList parts;
    for (const double v : values)
        parts.append(std::isnan(v) ? u"-"_s : QString::number(v));
    return parts.join(u',');
}

} // namespace

// The alias is needed here and in QFETCH: the comma inside std::pair<qint64, double> would split
// the macro argument in two.
Q_DECLARE_METATYPE(Points)

// The rules the derivatives panels read their series and texts by.
class TestDerivativesSeries final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void alignSeriesToCandles_data();
    void alignSeriesToCandles();
    void ratioPeriodForTimeframe_data();
    void ratioPeriodForTimeframe();
    void fundingIntervalHours_data();
    void fundingIntervalHours();
    void formatPercentAxisLabel_data();
    void formatPercentAxisLabel();
    void formatTimeLeft_data();
    void formatTimeLeft();
    void symmetricValueRange_data();
    void symmetricValueRange();
    void oiConditionAt_data();
    void oiConditionAt();
    void oiAxisLabel_data();
    void oiAxisLabel();
    void oiAxisOverFlatOrEmptySeries_data();
    void oiAxisOverFlatOrEmptySeries();
    void exchangeHistoryNotice_data();
    void exchangeHistoryNotice();
    void derivativesPointsReadTextTimes();
};

void TestDerivativesSeries::alignSeriesToCandles_data()
{
    QTest::addColumn<QList<qint64>>("opens");
    QTest::addColumn<Points>("points");
    QTest::addColumn<qint64>("tolerance");
    QTest::addColumn<Values>("expected");
    const QList<qint64> hours{0, kHour, 2 * kHour, 3 * kHour};
    // Candle k closes at (k + 1) hours.
    QTest::newRow("at the close") << hours << Points{{kHour, 1.5}} << 2 * kHour << Values{1.5, 1.5, kNone, kNone};
    // The point falls just after candle 0 closes, so that candle gets nothing. At the closes of
    // candles 1 and 2 its age is 1 h and 2 h, each less 1 ms, still under the 2 h tolerance; at
    // candle 3 it is too old.
    QTest::newRow("1 ms after the close") << hours << Points{{kHour + 1, 1.5}} << 2 * kHour
                                          << Values{kNone, 1.5, 1.5, kNone};
    // Candle 0 closes at 1 h and takes the point at exactly 1 h over the one at 30 minutes. Candle
    // 1 takes the point 1 ms before its close, and candle 3 still uses the 3 h point, by then 1 h
    // old.
    QTest::newRow("the latest point at or before the close")
        << hours << Points{{kHour / 2, 1.0}, {kHour, 2.0}, {2 * kHour - 1, 3.0}, {3 * kHour, 4.0}} << 2 * kHour
        << Values{2.0, 3.0, 4.0, 4.0};
    QTest::newRow("too old counts as none") << hours << Points{{kHour, 7.0}} << kHour << Values{7.0, kNone, kNone, kNone};
    // At candle 0's close the point is exactly 1 h old, which equals the tolerance and is
    // therefore already too old.
    QTest::newRow("tolerance is exclusive") << hours << Points{{0, 7.0}} << kHour << Values{kNone, kNone, kNone, kNone};
    QTest::newRow("before every point") << hours << Points{{10 * kHour, 1.0}} << kHour << Values{kNone, kNone, kNone, kNone};
    // The close is derived from the spacing of the candles, so a single candle has no known close
    // and gets no value, even with a point at 1 h.
    QTest::newRow("one candle has no interval") << QList<qint64>{0} << Points{{kHour, 1.0}} << kHour << Values{kNone};
    // Candles 0 to 3 close at 60,000 to 240,000 ms and carry the first value forward. Candle 4
    // closes at exactly 300,000 ms and switches to the second.
    QTest::newRow("five-minute values on one-minute candles")
        << QList<qint64>{0, 60'000, 120'000, 180'000, 240'000, 300'000, 360'000}
        << Points{{0, 1.0}, {300'000, 2.0}} << qint64(300'001) << Values{1.0, 1.0, 1.0, 1.0, 2.0, 2.0, 2.0};
}

// The vantorel:: prefix in this and the following tests is required: inside the class, the slot of
// the same name hides the free function.
void TestDerivativesSeries::alignSeriesToCandles()
{
    QFETCH(QList<qint64>, opens);
    QFETCH(Points, points);
    QFETCH(qint64, tolerance);
    QFETCH(Values, expected);
    RatioHistory history;
    for (const auto &[time, value] : points)
        history.append(RatioPoint{time, value});
    const std::vector<double> aligned = vantorel::alignSeriesToCandles(candlesAt(opens), history, tolerance);
    QVERIFY2(sameValues(aligned, expected), qPrintable(describe(aligned)));
}

void TestDerivativesSeries::ratioPeriodForTimeframe_data()
{
    QTest::addColumn<QString>("timeframe");
    QTest::addColumn<QString>("period");
    for (const char *short_ : {"1m", "3m", "5m"})
        QTest::newRow(short_) << QString::fromLatin1(short_) << u"5m"_s;
    for (const char *same : {"15m", "30m", "1h", "2h", "4h", "6h", "12h", "1d"})
        QTest::newRow(same) << QString::fromLatin1(same) << QString::fromLatin1(same);
    // 4h is expected rather than the nearer 6h, since two 4h periods fill an 8h candle exactly. In
    // the same way 45m goes to 15m and not 30m.
    QTest::newRow("8h") << u"8h"_s << u"4h"_s;
    QTest::newRow("3d") << u"3d"_s << u"1d"_s;
    QTest::newRow("45m") << u"45m"_s << u"15m"_s;
    // Weeks are not converted to days: an unknown unit, like a text without a number, falls back
    // to 5m.
    QTest::newRow("another unit") << u"1w"_s << u"5m"_s;
    QTest::newRow("no number") << u"hm"_s << u"5m"_s;
}

void TestDerivativesSeries::ratioPeriodForTimeframe()
{
    QFETCH(QString, timeframe);
    QTEST(vantorel::ratioPeriodForTimeframe(timeframe), "period");
}

void TestDerivativesSeries::fundingIntervalHours_data()
{
    QTest::addColumn<QJsonArray>("funding");
    QTest::addColumn<int>("hours");
    // Builds funding entries from the gaps between them, so n gaps give n + 1 entries and an empty
    // list still gives one. Times are stored as JSON numbers.
    const auto every = [](QList<double> gapsInHours) {
        QJsonArray items;
        double t = 1'700'000'000'000.0;
        items.append(QJsonObject{{u"time_ms"_s, t}, {u"rate"_s, 0.0001}});
        for (const double gap : gapsInHours) {
            t += gap * kHour;
            items.append(QJsonObject{{u"time_ms"_s, t}, {u"rate"_s, 0.0001}});
        }
        return items;
    };
    QTest::newRow("eight hours apart") << every({8, 8, 8}) << 8;
    // One time gives no gap to measure, so the answer is the default of 8, the same as for an
    // empty array.
    QTest::newRow("a single time") << every({}) << 8;
    QTest::newRow("no funding") << QJsonArray() << 8;
    // 3 lies midway between 2 and 4, and the lower one is expected; the next row does the same
    // with 6, between 4 and 8.
    QTest::newRow("median of 3 h is 2") << every({3, 3, 3}) << 2;
    QTest::newRow("median of 6 h is 4") << every({6, 6, 6}) << 4;
    QTest::newRow("hourly") << every({1, 1, 1, 1}) << 1;
    // Sorted, the gaps are 1, 1, 4, 4. The element at index 4 / 2 = 2 is taken, giving 4 and not
    // the average 2.5.
    QTest::newRow("the upper middle of an even count") << every({1, 1, 4, 4}) << 4;
    QTest::newRow("only the last six gaps") << every({8, 8, 8, 8, 1, 1, 1, 1, 1, 1}) << 1;
    QJsonArray text = every({4, 4});
    text.append(QJsonObject{{u"time_ms"_s, u"1700100000000"_s}, {u"rate"_s, 0.0001}});
    QTest::newRow("text times are left out") << text << 4;
}

void TestDerivativesSeries::fundingIntervalHours()
{
    QFETCH(QJsonArray, funding);
    QTEST(vantorel::fundingIntervalHours(QJsonObject{{u"funding"_s, funding}}), "hours");
}

// The magnitude picks the number of decimals: four below 0.1, three from 0.1, two from 1. Trailing
// zeros are then dropped, so 0.0500 becomes 0.05.
void TestDerivativesSeries::formatPercentAxisLabel_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0.0 << u"0%"_s;
    QTest::newRow("below a ten-millionth") << 0.00000005 << u"0%"_s;
    QTest::newRow("small") << 0.05 << u"0.05%"_s;
    QTest::newRow("four decimals") << -0.0123 << u"-0.0123%"_s;
    QTest::newRow("three decimals from 0.1") << 0.1234 << u"0.123%"_s;
    QTest::newRow("two decimals from 1") << 1.5 << u"1.5%"_s;
    QTest::newRow("whole") << 2.0 << u"2%"_s;
    // Only zeros after the decimal point may be dropped: -10.00 must end as -10, not -1.
    QTest::newRow("negative whole") << -10.0 << u"-10%"_s;
}

void TestDerivativesSeries::formatPercentAxisLabel()
{
    QFETCH(double, value);
    QTEST(vantorel::formatPercentAxisLabel(value), "text");
}

// Time is cut down to whole minutes, never rounded up: 3,599,999 ms is still 59m. From an hour on,
// the minutes are shown even when they are 0.
void TestDerivativesSeries::formatTimeLeft_data()
{
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("text");
    QTest::newRow("59,999 ms") << qint64(59'999) << u"<1m"_s;
    QTest::newRow("60,000 ms") << qint64(60'000) << u"1m"_s;
    QTest::newRow("59 minutes") << qint64(59 * 60'000 + 59'999) << u"59m"_s;
    QTest::newRow("an hour") << qint64(3'600'000) << u"1h 0m"_s;
    QTest::newRow("3h 5m") << qint64(3 * 3'600'000 + 5 * 60'000 + 30'000) << u"3h 5m"_s;
}

void TestDerivativesSeries::formatTimeLeft()
{
    QFETCH(qint64, ms);
    QTEST(vantorel::formatTimeLeft(ms), "text");
}

// The half-height is the largest magnitude in the window times 1.16, so 0.05 gives 0.058, and it
// is never below 0.01, which keeps the range from collapsing.
void TestDerivativesSeries::symmetricValueRange_data()
{
    QTest::addColumn<Values>("values");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<double>("m");
    QTest::newRow("largest 0.05 gives 0.058") << Values{0.01, -0.05, 0.02} << 0 << 2 << 0.058;
    QTest::newRow("no values") << Values{kNone, kNone} << 0 << 1 << 0.01;
    QTest::newRow("at least 0.01") << Values{0.001} << 0 << 0 << 0.01;
    // Both window ends are inclusive. Indexes 1 to 3 hold 0.1, a gap and 0.2, giving 0.2 * 1.16 =
    // 0.232, while the 5.0 and 9.0 outside have no effect.
    QTest::newRow("only the window") << Values{5.0, 0.1, kNone, 0.2, 9.0} << 1 << 3 << 0.232;
    QTest::newRow("not finite is skipped") << Values{std::numeric_limits<double>::infinity(), 0.1} << 0 << 1 << 0.116;
}

void TestDerivativesSeries::symmetricValueRange()
{
    QFETCH(Values, values);
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(double, m);
    const auto [low, high] = vantorel::symmetricValueRange(IndexRange{first, last},
                                                           makeSeries(std::vector<double>(values.begin(), values.end())));
    QVERIFY2(std::abs(high - m) < 1e-12 && std::abs(low + m) < 1e-12, qPrintable(QString::number(high)));
}

// Candle k is compared with candle k - 1 in both series. A condition needs both to have moved, so
// an unchanged value, a gap or an index without a predecessor gives none.
void TestDerivativesSeries::oiConditionAt_data()
{
    QTest::addColumn<Values>("closes");
    QTest::addColumn<Values>("oi");
    QTest::addColumn<int>("k");
    QTest::addColumn<int>("condition"); // -1: none
    QTest::newRow("price up, OI up") << Values{1, 2} << Values{10, 11} << 1 << int(OiCondition::PriceUpOiUp);
    QTest::newRow("price down, OI up") << Values{2, 1} << Values{10, 11} << 1 << int(OiCondition::PriceDownOiUp);
    QTest::newRow("price up, OI down") << Values{1, 2} << Values{11, 10} << 1 << int(OiCondition::PriceUpOiDown);
    QTest::newRow("price down, OI down") << Values{2, 1} << Values{11, 10} << 1 << int(OiCondition::PriceDownOiDown);
    QTest::newRow("OI unchanged") << Values{1, 2} << Values{10, 10} << 1 << -1;
    QTest::newRow("price unchanged") << Values{2, 2} << Values{10, 11} << 1 << -1;
    QTest::newRow("the first candle") << Values{1, 2} << Values{10, 11} << 0 << -1;
    QTest::newRow("past the end") << Values{1, 2} << Values{10, 11} << 2 << -1;
    QTest::newRow("a missing neighbour") << Values{1, 2} << Values{kNone, 11} << 1 << -1;
}

void TestDerivativesSeries::oiConditionAt()
{
    QFETCH(Values, closes);
    QFETCH(Values, oi);
    QFETCH(int, k);
    QFETCH(int, condition);
    const std::optional<OiCondition> q = vantorel::oiConditionAt(std::vector<double>(closes.begin(), closes.end()),
                                                                 std::vector<double>(oi.begin(), oi.end()), k);
    QCOMPARE(q ? int(*q) : -1, condition);
}

// The axis is split into two bands. From 0.6 up, a height reads as lo + (y - 0.6) / 0.4 * span;
// around 0.2 it reads as a change of (y - 0.2) / 0.2 * changeScale. Each band reaches 0.01 into
// the gap between them, and the rest of the gap has no label.
void TestDerivativesSeries::oiAxisLabel_data()
{
    QTest::addColumn<double>("y");
    QTest::addColumn<QString>("text");
    // Open interest 1,000,000 .. 1,200,000; changes up to 50,000.
    QTest::newRow("the range's low at 0.6") << 0.6 << u"1.00M"_s;
    QTest::newRow("its middle at 0.8") << 0.8 << u"1.10M"_s;
    QTest::newRow("its high at 1") << 1.0 << u"1.20M"_s;
    // (0.59 - 0.6) / 0.4 * 200,000 = -5,000, so the label continues below the low to 995,000.
    QTest::newRow("the band's edge at 0.59") << 0.59 << u"995.00K"_s;
    QTest::newRow("the gap") << 0.5 << QString();
    QTest::newRow("the gap's lower edge") << 0.4100001 << QString();
    QTest::newRow("0.41 is a change") << 0.41 << u"+52.50K"_s;
    QTest::newRow("+scale at 0.4") << 0.4 << u"+50.00K"_s;
    QTest::newRow("zero change at 0.2") << 0.2 << u"0"_s;
    // 0.0019 / 0.2 * 50,000 = 475, less than the 500 that make up 1 % of the scale, so it prints
    // as a plain 0 without a sign.
    QTest::newRow("below 1 % of the scale") << 0.2019 << u"0"_s;
    QTest::newRow("-scale at 0") << 0.0 << u"-50.00K"_s;
}

void TestDerivativesSeries::oiAxisLabel()
{
    QFETCH(double, y);
    QTEST(vantorel::oiAxisLabel(y, OiScale{.lo = 1'000'000, .span = 200'000, .changeScale = 50'000}), "text");
}

void TestDerivativesSeries::oiAxisOverFlatOrEmptySeries_data()
{
    QTest::addColumn<Values>("oi");
    // The axis's labels from the bottom up, the unlabelled heights left out.
    QTest::addColumn<QStringList>("labels");
    // The largest change, 100,000, is widened by a tenth to 110,000. The range of 200,000 gets
    // 16,000 added at each end, so it runs from 984,000 to 1,216,000, printed as 1.22M.
    QTest::newRow("rising") << Values{1'000'000, 1'100'000, 1'200'000}
                            << QStringList{u"-110.00K"_s, u"0"_s, u"+110.00K"_s, u"984.00K"_s, u"1.10M"_s, u"1.22M"_s};
    // With no value at all, only the zero-change line is labelled; the open-interest band stays
    // blank instead of showing invented numbers.
    QTest::newRow("empty") << Values{kNone, kNone, kNone} << QStringList{u"0"_s};
    QTest::newRow("no candles") << Values{} << QStringList{u"0"_s};
    QTest::newRow("all zero") << Values{0, 0, 0, 0} << QStringList{u"0"_s, u"0"_s};
    QTest::newRow("constant") << Values{105'266.741, 105'266.741, 105'266.741} << QStringList{u"0"_s, u"105.27K"_s};
    QTest::newRow("one value among gaps") << Values{kNone, 5, kNone} << QStringList{u"0"_s, u"5.00"_s};
    // Below what the labels print: one open-interest label, the changes as they are.
    QTest::newRow("tiny range") << Values{100'000.001, 100'000.002, 100'000.001, 100'000.003}
                                << QStringList{u"-0.0022"_s, u"0"_s, u"+0.0022"_s, u"100.00K"_s};
}

// The open-interest axis at the heights the panel's axis labels (every 0.2 over 0..1, as
// multiples with their rounding): never exponent noise, never a second set of made-up values.
void TestDerivativesSeries::oiAxisOverFlatOrEmptySeries()
{
    QFETCH(Values, oi);
    const std::vector<double> series(oi.begin(), oi.end());
    // An empty series gives the range 0 to -1, which oiScaleOf has to accept as holding no
    // candles.
    const OiScale scale = oiScaleOf(IndexRange{0, int(series.size()) - 1}, series);
    QStringList labels;
    for (const double y : labelValues(0, 1, 0.2, 0, 1)) {
        const QString text = vantorel::oiAxisLabel(y, scale);
        // Blank heights are skipped, so the list's length also shows how many labels were printed.
        if (!text.isEmpty())
            labels.append(text);
    }
    QTEST(labels, "labels");
}

// A notice is expected only when the readout is before the first value, some value exists, and the
// candles start further back than the 30 days of history.
void TestDerivativesSeries::exchangeHistoryNotice_data()
{
    QTest::addColumn<int>("readout");
    QTest::addColumn<int>("firstValue"); // -1: no values at all
    QTest::addColumn<int>("daysBack");   // of the first candle's open
    QTest::addColumn<QString>("notice");
    QTest::newRow("before the first value, older than the history")
        << 0 << 3 << 40 << u"Binance keeps 30 days · data from 2026-01-04 03:00"_s;
    QTest::newRow("at the first value") << 3 << 3 << 40 << QString();
    QTest::newRow("after the first value") << 5 << 3 << 40 << QString();
    QTest::newRow("before the first value, inside the history") << 0 << 3 << 10 << QString();
    QTest::newRow("no values") << 0 << -1 << 40 << QString();
}

void TestDerivativesSeries::exchangeHistoryNotice()
{
    QFETCH(int, readout);
    QFETCH(int, firstValue);
    QFETCH(int, daysBack);
    // A fixed midnight in UTC makes the first candle open at midnight too, so candle 3, the first
    // with a value, gives the 03:00 in the expected text.
    test::FakeClock clock(QDateTime(QDate(2026, 2, 13), QTime(0, 0), Qt::UTC));
    const qint64 start = clock.now().toMSecsSinceEpoch() - qint64(daysBack) * 24 * kHour;
    QList<QJsonObject> rows;
    QList<qint64> opens;
    std::vector<double> series;
    for (int i = 0; i < 8; ++i) {
        const qint64 open = start + i * kHour;
        opens.append(open);
        rows.append(QJsonObject{{u"open_time_ms"_s, double(open)},
                                {u"timestamp"_s, QDateTime::fromMSecsSinceEpoch(open, Qt::UTC)
                                                     .toString(u"yyyy-MM-dd HH:mm:ss"_s)}});
        // With firstValue at -1 every entry is a gap; otherwise the gaps end at that index.
        series.push_back(firstValue >= 0 && i >= firstValue ? 1.0 : kNone);
    }
    const std::optional<QString> notice =
        vantorel::exchangeHistoryNotice([&rows](int i) { return rows.at(i).value(u"timestamp"_s).toString(); },
                                        candlesAt(opens), readout, series, AppLanguage::English);
    QTEST(notice.value_or(QString()), "notice");
}

// Five entries yield three points, sorted by time although the latest comes first in the input.
// The entry with a text value and the bare string are dropped.
void TestDerivativesSeries::derivativesPointsReadTextTimes()
{
    const QJsonObject answer{
        {u"open_interest"_s,
         QJsonArray{QJsonObject{{u"time_ms"_s, u"3000"_s}, {u"value"_s, 3.0}},
                    QJsonObject{{u"time_ms"_s, 1000}, {u"value"_s, 1.0}},
                    QJsonObject{{u"time_ms"_s, 2000}, {u"value"_s, u"2"_s}}, // a value as text is no value
                    QJsonObject{{u"time_ms"_s, u"soon"_s}, {u"value"_s, 0.5}}, u"not a map"_s}}};
    const RatioHistory points = derivativesPoints(answer, u"open_interest"_s, u"value"_s);
    QCOMPARE(points.size(), 3);
    // This is the entry timed "soon": a time that cannot be parsed becomes 0 and the point is
    // kept, so it sorts to the front.
    QCOMPARE(points.at(0).time, 0);
    QCOMPARE(points.at(1).time, 1000);
    QCOMPARE(points.at(2).time, 3000);
    QCOMPARE(points.at(2).value, 3.0);
}

// Q_OBJECT is used in a .cpp file, so the .moc include below must stay: it supplies the
// meta-object code, without which the test does not link.
QTEST_MAIN(TestDerivativesSeries)
#include "test_derivatives_series.moc"
