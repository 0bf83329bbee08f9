/*
 * Checks the moving averages, the true range and the Wilder ATR in two ways. Short series with
 * results worked out by hand cover warm-up, gaps and odd periods, one table row per case. The long
 * ribbon series are compared with windowMeans and seededEma, slow reference versions written
 * straight from the definitions. The results are lines as long as their input, in which the
 * entries before the first full window stay blank.
 */
#include <cmath>

#include <QTest>

#include "chart/indicators/indicator_primitives.h"
#include "chart/indicators/overlay_indicators.h"
#include "indicator_lines.h"

using namespace vantorel;
using namespace indicator_lines;

namespace {
// An infinite input is expected to be treated like a missing one: it never reaches an average.
constexpr double kInf = std::numeric_limits<double>::infinity();

// A wavy drift, so that no two windows share an average by accident.
Line waveCloses(std::size_t count)
{
    // Each value depends on its index alone: a swing of 10 either way that repeats about every 17
    // candles, on a base rising 0.05 per candle. waveCloses(98) is therefore waveCloses(99)
    // without its last value.
    Line closes(count);
    for (std::size_t i = 0; i < count; ++i)
        closes[i] = 100 + 10 * std::sin(0.37 * double(i)) + 0.05 * double(i);
    return closes;
}

// The plain definitions, each window summed afresh.
Line windowMeans(const Line &values, int n)
{
    Line result(values.size(), N);
    // The first full window ends at index n - 1. With n = 3 and j = 2 the inner loop runs over 0
    // to 2. A period of zero wraps to the largest index, so the loop does not run and the line
    // stays blank.
    for (std::size_t j = std::size_t(n) - 1; j < values.size(); ++j) {
        // Starting each sum from zero keeps rounding from building up along the line, as it could
        // in a running sum; the extra work does not matter at 600 values.
        double sum = 0;
        for (std::size_t k = j + 1 - std::size_t(n); k <= j; ++k)
            sum += values[k];
        result[j] = sum / n;
    }
    return result;
}

// Expects n of at least 1, since n - 1 serves as an index, and values without gaps: unlike the
// rows of ema_data, nothing is passed over here.
Line seededEma(const Line &values, int n)
{
    Line result(values.size(), N);
    // Too few values for a seed leave the line blank, and the return keeps index n - 1 below
    // inside the line.
    if (values.size() < std::size_t(n))
        return result;
    double ema = windowMeans(values, n)[std::size_t(n) - 1];
    result[std::size_t(n) - 1] = ema;
    for (std::size_t j = std::size_t(n); j < values.size(); ++j) {
        // The difference is a double and is multiplied before the division; 2 / (n + 1) on its own
        // would be integer division and give 0 for n above 1. With n = 3, ema 4 and value 8: 4 + 4
        // x 2 / 4 = 6.
        ema += (values[j] - ema) * 2 / (n + 1);
        result[j] = ema;
    }
    return result;
}

// Highs 2 above lows, closes in between, each candle one higher: every true range is 2.
void steadyCandles(std::size_t count, Line &highs, Line &lows, Line &closes)
{
    // assign replaces what an earlier call left, so the same three lines can serve for 13 and then
    // 14 candles. The previous close equals the current low, so high against previous close is
    // also 2 and low against it is 0.
    highs.assign(count, 0);
    lows.assign(count, 0);
    closes.assign(count, 0);
    for (std::size_t i = 0; i < count; ++i) {
        lows[i] = double(i);
        highs[i] = double(i) + 2;
        closes[i] = double(i) + 1;
    }
}
} // namespace

// Moving averages, true range and the Wilder ATR over short hand-worked series.
class TestIndicatorPrimitives final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The first value stands at index n - 1. Periods of zero or less and lists shorter than the
    // period still give a line of the input's length, blank throughout.
    void sma_data()
    {
        QTest::addColumn<Line>("values");
        QTest::addColumn<int>("n");
        QTest::addColumn<Line>("expected");
        QTest::newRow("two-candle average") << Line{1, 2, 3, 4} << 2 << Line{N, 1.5, 2.5, 3.5};
        QTest::newRow("window as long as the list") << Line{2, 4, 6} << 3 << Line{N, N, 4};
        QTest::newRow("period one is the values") << Line{3, 1, 2} << 1 << Line{3, 1, 2};
        QTest::newRow("period zero") << Line{1, 2, 3, 4} << 0 << Line{N, N, N, N};
        QTest::newRow("negative period") << Line{1, 2} << -3 << Line{N, N};
        QTest::newRow("shorter than the period") << Line{1, 2, 3} << 4 << Line{N, N, N};
        QTest::newRow("constant") << Line{5, 5, 5, 5} << 3 << Line{N, N, 5, 5};
        QTest::newRow("empty") << Line{} << 3 << Line{};
        // A bad value blanks only the windows that hold it.
        QTest::newRow("NaN inside") << Line{1, 2, N, 4, 5, 6} << 2 << Line{N, 1.5, N, N, 4.5, 5.5};
        // The two windows holding the infinity are blank, then (3 + 4) / 2 = 3.5 and (4 + 6) / 2 =
        // 5. A running sum that had taken the infinity in could not get back to these, since
        // infinity minus infinity is NaN.
        QTest::newRow("infinity inside") << Line{1, kInf, 3, 4, 6} << 2 << Line{N, N, N, 3.5, 5};
        QTest::newRow("NaN first") << Line{N, 2, 4, 6} << 3 << Line{N, N, N, 4};
    }

    void sma()
    {
        QFETCH(Line, values);
        QFETCH(int, n);
        QFETCH(Line, expected);
        COMPARE_LINE(computeSma(values, n), expected);
    }

    // An exponential average carries its state past a gap: only the entry of the gap itself is
    // blank, whereas the simple average blanks each window that touches it.
    void ema_data()
    {
        QTest::addColumn<Line>("values");
        QTest::addColumn<int>("n");
        QTest::addColumn<Line>("expected");
        // 3 x 2/3 + 1.5 x 1/3 = 2.5, then 4 x 2/3 + 2.5 x 1/3 = 3.5
        QTest::newRow("two-candle average") << Line{1, 2, 3, 4} << 2 << Line{N, 1.5, 2.5, 3.5};
        // seed (2 + 4 + 6) / 3 = 4, a = 1/2: 8/2 + 4/2 = 6, 10/2 + 6/2 = 8
        QTest::newRow("seeded with the first three") << Line{2, 4, 6, 8, 10} << 3 << Line{N, N, 4, 6, 8};
        // The weight 2 / (1 + 1) is 1, so each value replaces the average completely.
        QTest::newRow("period one is the values") << Line{3, 1, 2} << 1 << Line{3, 1, 2};
        QTest::newRow("one value, period two") << Line{7} << 2 << Line{N};
        QTest::newRow("shorter than the period") << Line{1, 2} << 3 << Line{N, N};
        QTest::newRow("period zero") << Line{1, 2, 3} << 0 << Line{N, N, N};
        QTest::newRow("constant") << Line{3, 3, 3, 3} << 2 << Line{N, 3, 3, 3};
        QTest::newRow("empty") << Line{} << 2 << Line{};
        // seed 2; the NaN is passed over: 5 x 2/3 + 2/3 = 4, 7 x 2/3 + 4/3 = 6
        QTest::newRow("NaN after the seed") << Line{1, 3, N, 5, 7} << 2 << Line{N, 2, N, 4, 6};
        // the seed waits for two usable values: (1 + 3) / 2 at index 2
        QTest::newRow("NaN in the seed window") << Line{N, 1, 3, 5} << 2 << Line{N, N, 2, 4};
        // The average stays at 2 across the infinity, then 5 x 2/3 + 2 x 1/3 = 4.
        QTest::newRow("infinity passed over") << Line{1, 3, kInf, 5} << 2 << Line{N, 2, N, 4};
    }

    void ema()
    {
        QFETCH(Line, values);
        QFETCH(int, n);
        QFETCH(Line, expected);
        COMPARE_LINE(computeEma(values, n), expected);
    }

    // Wilder's average gives a new value the weight 1 / n instead of 2 / (n + 1), so it moves more
    // slowly than the exponential one at the same period above 1.
    void wilderRma_data()
    {
        QTest::addColumn<Line>("values");
        QTest::addColumn<int>("n");
        QTest::addColumn<Line>("expected");
        // (1 + 2) / 2, then (1.5 + 3) / 2 and (2.25 + 4) / 2
        QTest::newRow("period 2") << Line{1, 2, 3, 4} << 2 << Line{N, 1.5, 2.25, 3.125};
        // Seed (3 + 6 + 9) / 3 = 6, then (6 x 2 + 12) / 3 = 8.
        QTest::newRow("warm-up of three") << Line{3, 6, 9, 12} << 3 << Line{N, N, 6, 8};
        // The gap delays the seed to index 2, where (1 + 3) / 2 = 2; then (2 + 5) / 2 = 3.5.
        QTest::newRow("a gap counts for nothing") << Line{1, N, 3, 5} << 2 << Line{N, N, 2, 3.5};
        QTest::newRow("constant") << Line{4, 4, 4} << 2 << Line{N, 4, 4};
        QTest::newRow("shorter than the period") << Line{1} << 2 << Line{N};
        QTest::newRow("period zero") << Line{1, 2} << 0 << Line{N, N};
        QTest::newRow("empty") << Line{} << 3 << Line{};
    }

    void wilderRma()
    {
        QFETCH(Line, values);
        QFETCH(int, n);
        QFETCH(Line, expected);
        COMPARE_LINE(computeWilderRma(values, n), expected);
    }

    void trueRange_data()
    {
        QTest::addColumn<Line>("highs");
        QTest::addColumn<Line>("lows");
        QTest::addColumn<Line>("closes");
        QTest::addColumn<int>("index");
        QTest::addColumn<double>("expected");
        // The candle's own close of 100 must play no part: without a previous candle the range is
        // 12 - 9 = 3.
        QTest::newRow("first candle: high minus low") << Line{12, 15} << Line{9, 1} << Line{100, 0} << 0 << 3.0;
        QTest::newRow("range is the largest") << Line{0, 12} << Line{0, 8} << Line{10, 0} << 1 << 4.0;
        QTest::newRow("gap up: high against the previous close") << Line{0, 12} << Line{0, 11} << Line{8, 0} << 1 << 4.0;
        QTest::newRow("gap down: low against the previous close") << Line{0, 9} << Line{0, 8} << Line{12, 0} << 1 << 4.0;
        // The previous close 8 gives 12 - 8 = 4. Using the close two candles back would give 12,
        // and the candle's own close of 30 would give 19.
        QTest::newRow("only the previous close counts") << Line{0, 0, 12} << Line{0, 0, 11} << Line{0, 8, 30} << 2
                                                        << 4.0;
        // A missing previous close leaves the range blank; it does not fall back to high minus
        // low, which would be 1 here.
        QTest::newRow("missing previous close") << Line{0, 12} << Line{0, 11} << Line{N, 0} << 1 << N;
        QTest::newRow("missing high") << Line{0, N} << Line{0, 11} << Line{8, 0} << 1 << N;
        QTest::newRow("missing low on the first candle") << Line{5} << Line{N} << Line{4} << 0 << N;
    }

    void trueRange()
    {
        QFETCH(Line, highs);
        QFETCH(Line, lows);
        QFETCH(Line, closes);
        QFETCH(int, index);
        QFETCH(double, expected);
        const double actual = trueRangeAt(highs, lows, closes, std::size_t(index));
        QVERIFY2(sameValue(actual, expected), qPrintable(valueText(actual)));
    }

    void wilderAtr_data()
    {
        QTest::addColumn<Line>("highs");
        QTest::addColumn<Line>("lows");
        QTest::addColumn<Line>("closes");
        QTest::addColumn<int>("period");
        QTest::addColumn<Line>("expected");
        // true ranges 2, 2, 3, 2, 3, 1; seed (2 + 2 + 3) / 3, then (atr x 2 + range) / 3
        const Line highs{10, 11, 13, 11, 13, 12};
        const Line lows{8, 9, 10, 9, 10, 11};
        const Line closes{9, 10, 11, 10, 12, 11};
        // From the seed 7/3: (14/3 + 2) / 3 = 20/9, (40/9 + 3) / 3 = 67/27 and (134/27 + 1) / 3 =
        // 161/81.
        QTest::newRow("period 3") << highs << lows << closes << 3
                                  << Line{N, N, 7.0 / 3, 20.0 / 9, 67.0 / 27, 161.0 / 81};
        // The shortest of the three lists decides the length of the result: four closes give four
        // entries, and three lows in the next row give three.
        QTest::newRow("closes set the length") << highs << lows << Line{9, 10, 11, 10} << 3
                                               << Line{N, N, 7.0 / 3, 20.0 / 9};
        QTest::newRow("lows set the length") << highs << Line{8, 9, 10} << closes << 3 << Line{N, N, 7.0 / 3};
        QTest::newRow("fewer candles than the period") << Line{10, 11} << Line{8, 9} << Line{9, 10} << 3 << Line{N, N};
        QTest::newRow("period zero") << highs << lows << closes << 0 << repeated(6, N);
        QTest::newRow("constant candles") << repeated(4, 5) << repeated(4, 5) << repeated(4, 5) << 3
                                          << Line{N, N, 0, 0};
        // The range at 4 is missing; the average skips it: (20/9 x 2 + 1) / 3 at index 5.
        QTest::newRow("missing high passed over")
            << Line{10, 11, 13, 11, N, 12} << lows << closes << 3 << Line{N, N, 7.0 / 3, 20.0 / 9, N, 49.0 / 27};
        QTest::newRow("empty") << Line{} << Line{} << Line{} << 3 << Line{};
        Line h, l, c;
        steadyCandles(13, h, l, c);
        QTest::newRow("13 candles, period 14") << h << l << c << 14 << repeated(13, N);
        steadyCandles(14, h, l, c);
        // One candle more than in the row above completes the seed window, so the only value is at
        // index 13, and it is 2 because each range is 2.
        QTest::newRow("14 candles, period 14") << h << l << c << 14 << joined(repeated(13, N), {2});
    }

    void wilderAtr()
    {
        QFETCH(Line, highs);
        QFETCH(Line, lows);
        QFETCH(Line, closes);
        QFETCH(int, period);
        QFETCH(Line, expected);
        COMPARE_LINE(computeWilderAtr(highs, lows, closes, period), expected);
    }

    // The chart's ribbons at their real periods over long series, against the plain definitions.
    void ribbons_data()
    {
        QTest::addColumn<Line>("closes");
        // The longest window needs 99 closes: with 98 its line stays blank, and with 99 it has a
        // single value at index 98.
        QTest::newRow("98 candles: no 99 line") << waveCloses(98);
        QTest::newRow("99 candles: one 99 value") << waveCloses(99);
        QTest::newRow("600 candles") << waveCloses(600);
        QTest::newRow("constant") << repeated(120, 42.5);
        QTest::newRow("shorter than every period") << waveCloses(6);
        QTest::newRow("no candles") << Line{};
    }

    void ribbons()
    {
        QFETCH(Line, closes);
        const IndicatorRibbon ma = computeMaRibbon(closes);
        const IndicatorRibbon ema = computeEmaRibbon(closes);
        // Line and period share an index: ma[line] and ema[line] belong to kRibbonPeriods[line].
        for (std::size_t line = 0; line < kRibbonPeriods.size(); ++line) {
            const int period = kRibbonPeriods[line];
            COMPARE_LINE(ma[line], windowMeans(closes, period));
            COMPARE_LINE(ema[line], seededEma(closes, period));
            // Both averages start on the same candle: period 99 over 99 closes starts at 98, and
            // over 98 closes -1 stands for a line without values.
            const int first = closes.size() >= std::size_t(period) ? period - 1 : -1;
            QCOMPARE(firstValueIndex(ma[line]), first);
            QCOMPARE(firstValueIndex(ema[line]), first);
        }
    }
};

// These are plain computations, so a main without a GUI is enough; the moc include after it is
// needed for the Q_OBJECT class defined above.
QTEST_GUILESS_MAIN(TestIndicatorPrimitives)
#include "test_indicator_primitives.moc"
