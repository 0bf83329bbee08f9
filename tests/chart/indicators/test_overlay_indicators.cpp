/*
 * Checks the chart's price-pane overlay calculations against expected series worked out by hand or
 * by a direct scan. Qt Test runs the slot with the _data suffix first to fill a table, then calls
 * the matching slot once per row, which fetches the columns by name, runs the calculation and
 * compares value by value. A column name and type must therefore agree in both slots. N marks a
 * candle without a value, so the tables pin down where a line starts and how gaps spread as well
 * as the numbers. The long Ichimoku test and the capped SAR test derive their expectations in code
 * instead.
 */
#include <cmath>

#include <QTest>

#include "chart/indicators/overlay_indicators.h"
#include "indicator_lines.h"

using namespace vantorel;
using namespace indicator_lines;

using Boxes = std::vector<TdLabelBox>;
// QFETCH and addColumn carry values through Qt's meta-type system, so the vector of boxes has to
// be declared to it here, at global scope, before the test class uses it as a column.
Q_DECLARE_METATYPE(Boxes)

namespace {
constexpr double kInf = std::numeric_limits<double>::infinity();
// Trend flags have three states: up, down, and no value for a candle that has no SAR point. X
// keeps "no point" distinct from a downtrend in the expected tables.
constexpr std::optional<bool> U = true;
constexpr std::optional<bool> D = false;
constexpr std::optional<bool> X = std::nullopt;

// The value at index j is j + 1, so the mean of the last n values is simply (newest + oldest) / 2
// and expected averages can be written down without summing.
Line oneToN(std::size_t count)
{
    Line values(count);
    for (std::size_t i = 0; i < count; ++i)
        values[i] = double(i + 1);
    return values;
}

// Candles with uneven ranges for the long Ichimoku runs.
struct Candles
{
    Line highs, lows, closes;
};

// The candles stay consistent at any length: highs lie 2 to 3 above mid, lows 2 to 3 below it, and
// closes within 1 of it. The sine repeats about every 30 candles on top of a slow rise, so windows
// of 9, 26 and 52 candles tend to find different extremes. There is no randomness, so a failure
// repeats.
Candles waveCandles(std::size_t count)
{
    Candles c{Line(count), Line(count), Line(count)};
    for (std::size_t i = 0; i < count; ++i) {
        const double mid = 100 + 12 * std::sin(0.21 * double(i)) + 0.1 * double(i);
        c.highs[i] = mid + 2 + std::abs(std::cos(0.7 * double(i)));
        c.lows[i] = mid - 2 - std::abs(std::sin(1.3 * double(i)));
        c.closes[i] = mid + std::sin(double(i));
    }
    return c;
}

// (highest high + lowest low) / 2 of the n candles ending at end, scanned directly.
double plainMidline(const Candles &c, std::size_t end, std::size_t n)
{
    // Precondition: end + 1 >= n. The indices are unsigned, so a smaller end would wrap the loop
    // start to a huge number, the loop would not run, and the result would silently be the midline
    // of the end candle alone.
    double high = c.highs[end];
    double low = c.lows[end];
    // Both ends are included: end 25 with n 26 scans candles 0 to 25.
    for (std::size_t k = end + 1 - n; k <= end; ++k) {
        high = std::max(high, c.highs[k]);
        low = std::min(low, c.lows[k]);
    }
    return (high + low) / 2;
}

// A failed check returns from this helper only, not from the calling test slot. Call it last, or
// the caller carries on after the failure.
void compareFlags(const Flags &actual, const Flags &expected)
{
    // The lengths are compared first because the loop indexes both vectors with the size of
    // actual.
    QCOMPARE(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i)
        QVERIFY2(actual[i] == expected[i], qPrintable(QStringLiteral("trend at %1").arg(i)));
}
} // namespace

// The price-pane overlays over short hand-worked series (periods shortened where they are
// parameters) and over long series at the chart's own periods.
class TestOverlayIndicators final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bbi_data()
    {
        // The offset 4.125 follows from averages whose lengths average 11.25, as 3, 6, 12 and 24
        // do: (11.25 - 1) / 2 = 5.125, less the 1 in j + 1. At index 23, the first with 24 closes
        // behind it, that gives 18.875.
        QTest::addColumn<Line>("closes");
        QTest::addColumn<Line>("expected");
        // closes j + 1: SMA n at j is j + 1 - (n - 1) / 2, so BBI is j - 4.125
        QTest::newRow("rising by one") << oneToN(26) << joined(repeated(23, N), {18.875, 19.875, 20.875});
        // One close short of the longest average: the result keeps the input's length but holds no
        // value.
        QTest::newRow("23 closes") << oneToN(23) << repeated(23, N);
        QTest::newRow("constant") << repeated(24, 7) << joined(repeated(23, N), {7});
        // 28 closes leave just two windows of 24 clear of the gap, those starting at index 3 and
        // 4. They end at 26 and 27, giving 26 - 4.125 = 21.875 and then 22.875, so the line must
        // recover fully once the gap has left the window.
        Line gap = oneToN(28);
        gap[2] = N;
        // every SMA 24 window up to index 25 holds the missing close
        QTest::newRow("missing close") << gap << joined(repeated(26, N), {21.875, 22.875});
        QTest::newRow("empty") << Line{} << Line{};
    }

    void bbi()
    {
        QFETCH(Line, closes);
        QFETCH(Line, expected);
        COMPARE_LINE(computeBbi(closes), expected);
    }

    void bollinger_data()
    {
        // The bands lie two sigmas either side of the mean. In the first row the closes 3 and 7
        // have mean 5 and sigma 2, hence 9 and 1 at the last index.
        QTest::addColumn<Line>("closes");
        QTest::addColumn<int>("period");
        QTest::addColumn<Line>("upper");
        QTest::addColumn<Line>("middle");
        QTest::addColumn<Line>("lower");
        // with two closes sigma is half their distance; equal closes give sigma 0
        QTest::newRow("period 2") << Line{1, 3, 3, 7} << 2 << Line{N, 4, 3, 9} << Line{N, 2, 3, 5} << Line{N, 0, 3, 1};
        // divided by the period: variance 1 (by 3 it would be 4/3)
        QTest::newRow("population deviation") << Line{2, 4, 2, 4, 2} << 4 << Line{N, N, N, 5, 5} << Line{N, N, N, 3, 3}
                                              << Line{N, N, N, 1, 1};
        // 4.2 has no exact binary form, so this row also exercises rounding: a variance that came
        // out slightly below zero would turn a plain square root into NaN instead of a band equal
        // to the mean.
        const Line flat = joined(repeated(19, N), {4.2});
        QTest::newRow("20 equal closes") << repeated(20, 4.2) << 20 << flat << flat << flat;
        QTest::newRow("19 closes") << repeated(19, 4.2) << 20 << repeated(19, N) << repeated(19, N) << repeated(19, N);
        // With period 2 the gap at index 2 blanks indices 2 and 3. Index 4 sees only 7 and 9, so
        // mean 8 and sigma 1 give 10 and 6.
        QTest::newRow("missing close") << Line{1, 3, N, 7, 9} << 2 << Line{N, 4, N, N, 10} << Line{N, 2, N, N, 8}
                                       << Line{N, 0, N, N, 6};
        QTest::newRow("empty") << Line{} << 20 << Line{} << Line{} << Line{};
    }

    void bollinger()
    {
        QFETCH(Line, closes);
        QFETCH(int, period);
        QFETCH(Line, upper);
        QFETCH(Line, middle);
        QFETCH(Line, lower);
        const BollingerSeries bands = computeBollinger(closes, period);
        COMPARE_LINE(bands.upper, upper);
        COMPARE_LINE(bands.middle, middle);
        COMPARE_LINE(bands.lower, lower);
    }

    void donchian_data()
    {
        QTest::addColumn<Line>("highs");
        QTest::addColumn<Line>("lows");
        QTest::addColumn<int>("period");
        QTest::addColumn<Line>("upper");
        QTest::addColumn<Line>("middle");
        QTest::addColumn<Line>("lower");
        const Line highs{5, 7, 6, 4, 8};
        const Line lows{3, 4, 2, 1, 6};
        // The window includes the current candle. At index 2 the highs 5, 7, 6 give 7 and the lows
        // 3, 4, 2 give 2, with 4.5 halfway between. At index 4 the new high 8 already counts.
        QTest::newRow("period 3") << highs << lows << 3 << Line{N, N, 7, 7, 8} << Line{N, N, 4.5, 4, 4.5}
                                  << Line{N, N, 2, 1, 1};
        // Five highs but four lows: the output stops at the shorter input rather than reading past
        // it.
        QTest::newRow("lows set the length") << highs << Line{3, 4, 2, 1} << 3 << Line{N, N, 7, 7} << Line{N, N, 4.5, 4}
                                             << Line{N, N, 2, 1};
        QTest::newRow("shorter than the period") << Line{5, 7} << Line{3, 4} << 3 << Line{N, N} << Line{N, N}
                                                 << Line{N, N};
        QTest::newRow("constant") << repeated(4, 5) << repeated(4, 5) << 3 << Line{N, N, 5, 5} << Line{N, N, 5, 5}
                                  << Line{N, N, 5, 5};
        // The lows are complete, yet the lower line is blank wherever the upper one is: a window
        // with a missing high yields none of the three values. Index 4 is the first whose window,
        // 2 to 4, is clear of the gap.
        QTest::newRow("missing high") << Line{5, N, 6, 4, 8} << lows << 3 << Line{N, N, N, N, 8}
                                      << Line{N, N, N, N, 4.5} << Line{N, N, N, N, 1};
        // The highest high is the newest candle's and the lowest low is the oldest one's, so the
        // single value at index 19 checks both ends of the window. Dropping the current candle
        // would lose 29, and a window one candle short would give a low of 1 instead of 0.
        Line rising(20), floor(20);
        for (std::size_t i = 0; i < 20; ++i) {
            rising[i] = double(i) + 10;
            floor[i] = double(i);
        }
        QTest::newRow("20 candles at the chart's period")
            << rising << floor << 20 << joined(repeated(19, N), {29}) << joined(repeated(19, N), {14.5})
            << joined(repeated(19, N), {0});
    }

    void donchian()
    {
        QFETCH(Line, highs);
        QFETCH(Line, lows);
        QFETCH(int, period);
        QFETCH(Line, upper);
        QFETCH(Line, middle);
        QFETCH(Line, lower);
        const DonchianSeries channel = computeDonchian(highs, lows, period);
        COMPARE_LINE(channel.upper, upper);
        COMPARE_LINE(channel.middle, middle);
        COMPARE_LINE(channel.lower, lower);
    }

    void keltner_data()
    {
        QTest::addColumn<Line>("highs");
        QTest::addColumn<Line>("lows");
        QTest::addColumn<Line>("closes");
        QTest::addColumn<int>("emaPeriod");
        QTest::addColumn<int>("atrPeriod");
        QTest::addColumn<Line>("upper");
        QTest::addColumn<Line>("middle");
        QTest::addColumn<Line>("lower");
        // true ranges 2, 2, 3, 2, 3, 1: ATR 2 is 2, 2.5, 2.25, 2.625, 1.8125 from index 1;
        // EMA 3 is 10, 10, 11, 11 from index 2
        const Line highs{10, 11, 13, 11, 13, 12};
        const Line lows{8, 9, 10, 9, 10, 11};
        const Line closes{9, 10, 11, 10, 12, 11};
        // The bands are the middle plus and minus two ATRs: at index 2, 10 ± 2 x 2.5 gives 15 and
        // 5. The EMA starts from the plain mean of its first three closes, (9 + 10 + 11) / 3 = 10,
        // then moves halfway to each new close. The ATR averages in a similar way: (2.5 + 2) / 2 =
        // 2.25 at index 3.
        QTest::newRow("EMA 3, ATR 2") << highs << lows << closes << 3 << 2 << Line{N, N, 15, 14.5, 16.25, 14.625}
                                      << Line{N, N, 10, 10, 11, 11} << Line{N, N, 5, 5.5, 5.75, 7.375};
        // EMA 2: 9.5, then 11 x 2/3 + 9.5 / 3 = 10.5; ATR 3 at index 2: 7/3
        QTest::newRow("middle before the bands")
            << Line{10, 11, 13} << Line{8, 9, 10} << Line{9, 10, 11} << 2 << 3 << Line{N, N, 10.5 + 14.0 / 3}
            << Line{N, 9.5, 10.5} << Line{N, N, 10.5 - 14.0 / 3};
        // This row and the next shorten one input at a time. The channel ends with the shortest
        // input, and the values before that are unchanged.
        QTest::newRow("closes set the length") << highs << lows << Line{9, 10, 11, 10} << 3 << 2 << Line{N, N, 15, 14.5}
                                               << Line{N, N, 10, 10} << Line{N, N, 5, 5.5};
        QTest::newRow("highs set the length") << Line{10, 11, 13} << lows << closes << 3 << 2 << Line{N, N, 15}
                                              << Line{N, N, 10} << Line{N, N, 5};
        // With no range the ATR is 0 and the three lines coincide; the bands must still have
        // values, not count as missing.
        QTest::newRow("flat candles") << repeated(4, 5) << repeated(4, 5) << repeated(4, 5) << 3 << 2
                                      << Line{N, N, 5, 5} << Line{N, N, 5, 5} << Line{N, N, 5, 5};
        // the EMA passes over index 3; the range at 4 lacks its previous close, so ATR is
        // (2.25 + 1) / 2 at index 5
        QTest::newRow("missing close") << highs << lows << Line{9, 10, 11, N, 12, 11} << 3 << 2
                                       << Line{N, N, 15, N, N, 14.25} << Line{N, N, 10, N, 11, 11}
                                       << Line{N, N, 5, N, N, 7.75};
        // Ten candles would be enough for the ATR, but the bands also need the 20-candle EMA, so
        // with 19 candles all three lines stay blank. The next row adds one candle: close 10 and
        // range 2 give 10 ± 4 at index 19.
        QTest::newRow("19 candles at the chart's periods")
            << repeated(19, 11) << repeated(19, 9) << repeated(19, 10) << 20 << 10 << repeated(19, N)
            << repeated(19, N) << repeated(19, N);
        QTest::newRow("20 candles at the chart's periods")
            << repeated(20, 11) << repeated(20, 9) << repeated(20, 10) << 20 << 10 << joined(repeated(19, N), {14})
            << joined(repeated(19, N), {10}) << joined(repeated(19, N), {6});
    }

    void keltner()
    {
        QFETCH(Line, highs);
        QFETCH(Line, lows);
        QFETCH(Line, closes);
        QFETCH(int, emaPeriod);
        QFETCH(int, atrPeriod);
        QFETCH(Line, upper);
        QFETCH(Line, middle);
        QFETCH(Line, lower);
        const KeltnerSeries channel = computeKeltner(highs, lows, closes, emaPeriod, atrPeriod);
        COMPARE_LINE(channel.upper, upper);
        COMPARE_LINE(channel.middle, middle);
        COMPARE_LINE(channel.lower, lower);
    }

    void ichimoku_data()
    {
        QTest::addColumn<Line>("highs");
        QTest::addColumn<Line>("lows");
        QTest::addColumn<Line>("closes");
        QTest::addColumn<Line>("tenkan");
        QTest::addColumn<Line>("kijun");
        QTest::addColumn<Line>("spanA");
        QTest::addColumn<Line>("spanB");
        QTest::addColumn<Line>("chikou");
        // periods 2 / 3 / 4, displacement 2
        const Line highs{10, 12, 11, 14, 13, 15, 12};
        const Line lows{8, 9, 7, 10, 11, 12, 9};
        const Line closes{9, 11, 10, 13, 12, 14, 10};
        // The spans are plotted two candles after the candles they come from. Kijun starts at
        // index 2, so span A starts at 4 with (9.5 + 9.5) / 2. The first 4-candle midline, (14 +
        // 7) / 2 = 10.5 at index 3, appears in span B at 5. Chikou goes the other way: index 0
        // shows the close of index 2, and the last two candles have none.
        QTest::newRow("short periods") << highs << lows << closes << Line{N, 10, 9.5, 10.5, 12, 13, 12}
                                       << Line{N, N, 9.5, 10.5, 10.5, 12.5, 12} << Line{N, N, N, N, 9.5, 10.5, 11.25}
                                       << Line{N, N, N, N, N, 10.5, 10.5} << Line{10, 13, 12, 14, 10, N, N};
        // Span B would first appear at index 5, but five closes end the output at index 4, so it
        // stays blank. The lines are not extended past the last candle.
        QTest::newRow("closes set the length") << highs << lows << Line{9, 11, 10, 13, 12} << Line{N, 10, 9.5, 10.5, 12}
                                               << Line{N, N, 9.5, 10.5, 10.5} << Line{N, N, N, N, 9.5} << repeated(5, N)
                                               << Line{10, 13, 12, N, N};
        // Each 4-candle window in this series contains index 3, so span B has no value at all.
        // Span A keeps the value taken from index 2 and loses those from 3 and 4. Chikou reads
        // closes only and is unaffected.
        QTest::newRow("missing high") << Line{10, 12, 11, N, 13, 15, 12} << lows << closes
                                      << Line{N, 10, 9.5, N, N, 13, 12} << Line{N, N, 9.5, N, N, N, 12}
                                      << Line{N, N, N, N, 9.5, N, N} << repeated(7, N)
                                      << Line{10, 13, 12, 14, 10, N, N};
        // an unreadable close may read as infinity; the lagging line shows none there
        QTest::newRow("infinite close") << highs << lows << Line{9, 11, 10, kInf, 12, 14, 10}
                                       << Line{N, 10, 9.5, 10.5, 12, 13, 12} << Line{N, N, 9.5, 10.5, 10.5, 12.5, 12}
                                       << Line{N, N, N, N, 9.5, 10.5, 11.25} << Line{N, N, N, N, N, 10.5, 10.5}
                                       << Line{10, N, 12, 14, 10, N, N};
        QTest::newRow("flat") << repeated(7, 5) << repeated(7, 5) << repeated(7, 5) << Line{N, 5, 5, 5, 5, 5, 5}
                              << Line{N, N, 5, 5, 5, 5, 5} << Line{N, N, N, N, 5, 5, 5} << Line{N, N, N, N, N, 5, 5}
                              << Line{5, 5, 5, 5, 5, N, N};
        // Two candles are enough for tenkan alone. Chikou is blank too, because the close two
        // candles ahead does not exist even at index 0.
        QTest::newRow("fewer candles than the periods") << Line{10, 12} << Line{8, 9} << Line{9, 11} << Line{N, 10}
                                                        << Line{N, N} << Line{N, N} << Line{N, N} << Line{N, N};
        QTest::newRow("empty") << Line{} << Line{} << Line{} << Line{} << Line{} << Line{} << Line{} << Line{};
    }

    void ichimoku()
    {
        QFETCH(Line, highs);
        QFETCH(Line, lows);
        QFETCH(Line, closes);
        QFETCH(Line, tenkan);
        QFETCH(Line, kijun);
        QFETCH(Line, spanA);
        QFETCH(Line, spanB);
        QFETCH(Line, chikou);
        // The length named base is the one behind span B. Designated initialisers must follow the
        // order in which the struct declares its members.
        const IchimokuSeries cloud =
            computeIchimoku(highs, lows, closes, IchimokuSettings{.tenkan = 2, .kijun = 3, .base = 4, .displacement = 2});
        COMPARE_LINE(cloud.tenkan, tenkan);
        COMPARE_LINE(cloud.kijun, kijun);
        COMPARE_LINE(cloud.spanA, spanA);
        COMPARE_LINE(cloud.spanB, spanB);
        COMPARE_LINE(cloud.chikou, chikou);
    }

    // 9 / 26 / 52 shifted by 25 over long series, against midlines scanned directly.
    void ichimokuChartPeriods_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("firstSpanA");
        QTest::addColumn<int>("firstSpanB");
        // The last index is count - 1. Span A needs 26 candles and the shift of 25, so it starts
        // at 25 + 25 = 50; span B needs 52 and starts at 51 + 25 = 76. The rows therefore sit
        // around those limits: 50 candles end at index 49, one short of span A, and 77 end exactly
        // on the first span B value. -1 stands for a line without values.
        QTest::newRow("75 candles: span A only") << 75 << 50 << -1;
        QTest::newRow("77 candles: span B from 76") << 77 << 50 << 76;
        QTest::newRow("300 candles") << 300 << 50 << 76;
        QTest::newRow("50 candles: no span") << 50 << -1 << -1;
    }

    void ichimokuChartPeriods()
    {
        QFETCH(int, count);
        QFETCH(int, firstSpanA);
        QFETCH(int, firstSpanB);
        const Candles c = waveCandles(std::size_t(count));
        // No settings are passed, so this test covers the defaults. A change to them shows up in
        // the first-value indices: a 9-candle line starts at 8 and a 26-candle line at 25.
        const IchimokuSeries cloud = computeIchimoku(c.highs, c.lows, c.closes);
        QCOMPARE(firstValueIndex(cloud.tenkan), 8);
        QCOMPARE(firstValueIndex(cloud.kijun), 25);
        QCOMPARE(firstValueIndex(cloud.spanA), firstSpanA);
        QCOMPARE(firstValueIndex(cloud.spanB), firstSpanB);
        // All three start blank, and the loop fills in only what should exist, so the comparison
        // also catches values drawn too early or too late.
        Line spanA(std::size_t(count), N), spanB(std::size_t(count), N), chikou(std::size_t(count), N);
        for (std::size_t j = 0; j < std::size_t(count); ++j) {
            // These limits also keep plainMidline within its precondition: at j = 50 the 26
            // candles end at index 25 and begin at 0, and at j = 76 the 52 candles end at 51 and
            // again begin at 0.
            if (j >= 50)
                spanA[j] = (plainMidline(c, j - 25, 9) + plainMidline(c, j - 25, 26)) / 2;
            if (j >= 76)
                spanB[j] = plainMidline(c, j - 25, 52);
            // Written as a sum so that nothing is subtracted from an unsigned count. The last 25
            // candles have no later close to show and stay blank.
            if (j + 25 < std::size_t(count))
                chikou[j] = c.closes[j + 25];
        }
        COMPARE_LINE(cloud.spanA, spanA);
        COMPARE_LINE(cloud.spanB, spanB);
        COMPARE_LINE(cloud.chikou, chikou);
    }

    void parabolicSar_data()
    {
        QTest::addColumn<Line>("highs");
        QTest::addColumn<Line>("lows");
        QTest::addColumn<Line>("closes");
        QTest::addColumn<Line>("values");
        QTest::addColumn<Flags>("uptrend");
        // Up from min(8, 9) with EP 11; 8.06 is held at low[0] = 8; EP 12 (AF .04): 8.16;
        // EP 13 (AF .06): 8.4504; then 8.723376 is held at low[4] = 8.5 and low 7 breaks it: the
        // point is the previous extreme 13, EP 7, AF .02: 13 - 6 x .02 = 12.88.
        const Line highs{10, 11, 12, 13, 12.5, 9, 8};
        const Line lows{8, 9, 10, 11, 8.5, 7, 6};
        const Line closes{9, 10, 11, 12, 9, 7.5, 7};
        // A reversal candle shows the old extreme as its point, and the new trend's step starts
        // from there one candle later. Index 4 is the near miss: its low of 8.5 stays above the
        // point 8.4504, so the trend holds until index 5.
        QTest::newRow("up, then a reversal") << highs << lows << closes << Line{N, 8, 8, 8.16, 8.4504, 13, 12.88}
                                             << Flags{X, U, U, U, U, D, D};
        // The candidate at index 2 is 8.06, held at low[0] = 8. A low of exactly 8 touches it
        // without breaking the trend. In the next row 7.99 is below it, so the point jumps to the
        // extreme 11 and the flag turns down.
        QTest::newRow("low equal to the candidate keeps the trend")
            << Line{10, 11, 10.5} << Line{8, 9, 8} << Line{9, 10, 9} << Line{N, 8, 8} << Flags{X, U, U};
        QTest::newRow("low below the candidate reverses")
            << Line{10, 11, 10.5} << Line{8, 9, 7.99} << Line{9, 10, 9} << Line{N, 8, 11} << Flags{X, U, D};
        // Down from max(10, 9.5) with EP 7; 9.94 is held at high[0] = 10; EP 6 (AF .04): 9.84,
        // which high 10.5 breaks: the point is the extreme 6.
        QTest::newRow("down, then a reversal") << Line{10, 9.5, 9, 10.5} << Line{8, 7, 6, 8} << Line{9, 8, 6.5, 10}
                                               << Line{N, 10, 10, 6} << Flags{X, D, D, U};
        // The mirror case for a downtrend: the candidate 9.94 is held at high[0] = 10, and a high
        // of exactly 10 does not reverse it.
        QTest::newRow("high equal to the candidate keeps the trend")
            << Line{10, 9.5, 10} << Line{8, 7, 6} << Line{9, 8, 6.5} << Line{N, 10, 10} << Flags{X, D, D};
        // The direction comes from the first two closes, and a tie counts as up, so the first
        // point is the lower of the two lows, 7.
        QTest::newRow("equal closes start up") << Line{10, 9} << Line{8, 7} << Line{9, 9} << Line{N, 7} << Flags{X, U};
        QTest::newRow("closes set the length") << highs << lows << Line{9, 10} << Line{N, 8} << Flags{X, U};
        // The extreme equals the point, so the step is zero; touching the point on every candle
        // must not cause a reversal.
        QTest::newRow("flat") << repeated(4, 5) << repeated(4, 5) << repeated(4, 5) << Line{N, 5, 5, 5}
                              << Flags{X, U, U, U};
        // The candle without a low has no point; the others run as in "up, then a reversal".
        QTest::newRow("candle with a missing low")
            << Line{10, 11, 12, 12.2, 13, 12.5, 9, 8} << Line{8, 9, 10, N, 11, 8.5, 7, 6}
            << Line{9, 10, 11, 11.5, 12, 9, 7.5, 7} << Line{N, 8, 8, N, 8.16, 8.4504, 13, 12.88}
            << Flags{X, U, U, X, U, U, D, D};
        // The start needs two complete candles in a row. Here they are indices 1 and 2, so the
        // first point is min(8, 9) = 8 at index 2 and both earlier candles have neither point nor
        // trend.
        QTest::newRow("first candle missing") << Line{N, 10, 11} << Line{8, 8, 9} << Line{9, 9, 10} << Line{N, N, 8}
                                              << Flags{X, X, U};
        QTest::newRow("one candle") << Line{10} << Line{8} << Line{9} << Line{N} << Flags{X};
        QTest::newRow("empty") << Line{} << Line{} << Line{} << Line{} << Flags{};
    }

    void parabolicSar()
    {
        QFETCH(Line, highs);
        QFETCH(Line, lows);
        QFETCH(Line, closes);
        QFETCH(Line, values);
        QFETCH(Flags, uptrend);
        const ParabolicSarSeries sar = computeParabolicSar(highs, lows, closes);
        COMPARE_LINE(sar.values, values);
        compareFlags(sar.uptrend, uptrend);
    }

    // A steady rise makes a new extreme every candle: the step towards it grows by 0.02 a
    // candle and stays at 0.2 once there.
    void parabolicSarAccelerationCapped()
    {
        // 25 candles run well past the cap: the factor is 0.02 x (j - 1), which first reaches 0.2
        // at j = 11.
        const std::size_t count = 25;
        Line highs(count), lows(count), closes(count);
        for (std::size_t i = 0; i < count; ++i) {
            highs[i] = 10 + double(i);
            lows[i] = highs[i] - 0.5;
            closes[i] = highs[i] - 0.25;
        }
        const ParabolicSarSeries sar = computeParabolicSar(highs, lows, closes);
        // Index 3 is the first with a free step. The point at index 2 would be 9.5 + 0.02 x 1.5 =
        // 9.53 but is held at low[0] = 9.5, so its measured factor would be 0.
        for (std::size_t j = 3; j < count; ++j) {
            QVERIFY(sar.uptrend[j] == U);
            // Recovers the factor from two neighbouring points: distance moved divided by distance
            // to the extreme. highs[j - 1] is that extreme because each high exceeds the last. At
            // j = 3 the point goes from 9.5 to 9.6 towards 12, and 0.1 / 2.5 = 0.04.
            const double factor = (sar.values[j] - sar.values[j - 1]) / (highs[j - 1] - sar.values[j - 1]);
            QVERIFY2(sameValue(factor, std::min(0.02 * double(j - 1), 0.2)),
                     qPrintable(QStringLiteral("step factor %1 at %2").arg(factor).arg(j)));
        }
    }

    void tdSetup_data()
    {
        QTest::addColumn<Line>("closes");
        QTest::addColumn<Counts>("buy");
        QTest::addColumn<Counts>("sell");
        // 19 at index 4 is below 20 four candles earlier, and so on, one lower each candle
        Line falling{20, 21, 22, 23};
        for (int j = 4; j < 18; ++j)
            falling.push_back(23 - j);
        // Index 4 is the first close with one four candles before it, so no earlier comparison
        // could have flipped and the count may start at once. Later runs need a flip, as the
        // following rows show.
        QTest::newRow("index 4 starts without a flip; counts go past 9")
            << falling << Counts{0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14} << Counts(18, 0);
        Line flipped{10, 10, 10, 10, 11};
        // Index 4 closes at 11 against 10 and counts as a sell. Index 5 closes at 9 against 10,
        // the opposite direction, and that flip starts the buy run at 1.
        for (int j = 5; j < 19; ++j)
            flipped.push_back(14 - j);
        QTest::newRow("run after a price flip")
            << flipped << Counts{0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}
            << Counts{0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        // Index 4 equals the close four candles earlier, so it has no direction. Index 5 is lower,
        // but a move from equal to lower is not a flip and starts nothing.
        QTest::newRow("no flip, no count") << Line{10, 10, 10, 10, 10, 9} << Counts(6, 0) << Counts(6, 0);
        QTest::newRow("equal close ends the run")
            << Line{5, 5, 5, 5, 4, 4, 4, 4, 4} << Counts{0, 0, 0, 0, 1, 2, 3, 4, 0} << Counts(9, 0);
        // The tie at index 8 ends the run. The close 3 at index 9 is below 4 again, but it follows
        // a tie rather than a higher close, so the count stays at 0.
        QTest::newRow("an ended run waits for a flip")
            << Line{5, 5, 5, 5, 4, 4, 4, 4, 4, 3} << Counts{0, 0, 0, 0, 1, 2, 3, 4, 0, 0} << Counts(10, 0);
        QTest::newRow("rising closes count up") << Line{1, 1, 1, 1, 2, 2, 2, 2} << Counts(8, 0)
                                                << Counts{0, 0, 0, 0, 1, 2, 3, 4};
        // The close at index 7 is below the one at 3, yet it follows a missing close and cannot
        // start a run. Index 10 has nothing to compare with, since the missing close lies four
        // candles before it.
        QTest::newRow("missing close ends the run")
            << Line{5, 5, 5, 5, 4, 4, N, 4, 4, 4, 4} << Counts{0, 0, 0, 0, 1, 2, 0, 0, 0, 0, 0} << Counts(11, 0);
        QTest::newRow("constant") << repeated(7, 6) << Counts(7, 0) << Counts(7, 0);
        QTest::newRow("fewer than five closes") << Line{3, 2, 1, 0} << Counts(4, 0) << Counts(4, 0);
        QTest::newRow("empty") << Line{} << Counts{} << Counts{};
    }

    void tdSetup()
    {
        QFETCH(Line, closes);
        QFETCH(Counts, buy);
        QFETCH(Counts, sell);
        const TdSetupCounts counts = computeTdSetup(closes);
        QCOMPARE(counts.buyCounts, buy);
        QCOMPARE(counts.sellCounts, sell);
    }

    void tdCountShown_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("shown");
        // 0 means that no label is drawn. Counts 10 to 12 and those past 13 are hidden although
        // the count itself runs on, and a negative count is treated like none.
        QTest::newRow("none") << 0 << 0;
        QTest::newRow("first") << 1 << 1;
        QTest::newRow("nine") << 9 << 9;
        QTest::newRow("ten") << 10 << 0;
        QTest::newRow("twelve") << 12 << 0;
        QTest::newRow("thirteen") << 13 << 13;
        QTest::newRow("fourteen") << 14 << 0;
        QTest::newRow("long run") << 22 << 0;
        QTest::newRow("negative") << -1 << 0;
    }

    void tdCountShown()
    {
        QFETCH(int, count);
        QFETCH(int, shown);
        // The namespace must be spelled out: inside the class the plain name finds this slot,
        // which hides the free function despite the using directive.
        QCOMPARE(vantorel::tdCountShown(count), shown);
    }

    // Six candles, highs 10..15 and lows 5..10; the pane shows 100 to 120, so the boxes sit
    // 0.7 beyond the candle; captions of 10 make boxes of 13.5, 20.925 wide for a 13.
    void tdLabelBoxes_data()
    {
        QTest::addColumn<Counts>("buy");
        QTest::addColumn<Counts>("sell");
        QTest::addColumn<bool>("showAll");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<Boxes>("expected");
        // These two factors restate the expected layout for the arguments that tdLabelBoxes()
        // passes: caption size 10 and a pane from 100 to 120. Change them together with that call.
        const double pad = (120 - 100) * 0.035;
        const double s = 1.35 * 10;
        // Buy labels hang below the low and sell labels stand above the high, with dy of 8.1
        // pushing the box further away from the candle in either case. The 5 + j and 10 + j repeat
        // the lows and highs set in tdLabelBoxes().
        const auto below = [&](int j, double w) { return TdLabelBox{j, 5 + j - pad, 0, 0.6 * s, w, s}; };
        const auto above = [&](int j, double w) { return TdLabelBox{j, 10 + j + pad, 0, -0.6 * s, w, s}; };
        const Counts buy{0, 3, 9, 0, 13, 0};
        const Counts sell{2, 0, 0, 9, 0, 1};
        QTest::newRow("every count over every candle")
            << buy << sell << true << 0 << 5
            << Boxes{above(0, s), below(1, s), below(2, s), above(3, s), below(4, 1.55 * s), above(5, s)};
        QTest::newRow("only 9 and 13") << buy << sell << false << 0 << 5
                                       << Boxes{below(2, s), above(3, s), below(4, 1.55 * s)};
        // Both ends of the window are included, and a box keeps its index in the whole series
        // rather than one relative to the window.
        QTest::newRow("the visible candles only") << buy << sell << true << 2 << 3 << Boxes{below(2, s), above(3, s)};
        // The window is cut to the six candles that exist, so the result equals that of the first
        // row.
        QTest::newRow("a window past both ends")
            << buy << sell << true << -3 << 40
            << Boxes{above(0, s), below(1, s), below(2, s), above(3, s), below(4, 1.55 * s), above(5, s)};
        // Boxes are compared position by position, so the order matters: by candle, and the buy
        // label first when one candle has both.
        QTest::newRow("buy before sell on one candle")
            << Counts{0, 0, 4, 0, 0, 0} << Counts{0, 0, 5, 0, 0, 0} << true << 0 << 5 << Boxes{below(2, s), above(2, s)};
        // A first index beyond the last is a valid empty window and gives no boxes.
        QTest::newRow("empty window") << buy << sell << true << 4 << 3 << Boxes{};
        QTest::newRow("no counts") << Counts(6, 0) << Counts(6, 0) << true << 0 << 5 << Boxes{};
    }

    void tdLabelBoxes()
    {
        QFETCH(Counts, buy);
        QFETCH(Counts, sell);
        QFETCH(bool, showAll);
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(Boxes, expected);
        const Line highs{10, 11, 12, 13, 14, 15};
        const Line lows{5, 6, 7, 8, 9, 10};
        // The last three arguments are the caption size, then the pane's top price and its bottom
        // price, in that order.
        const Boxes boxes = buildTdMarks(buy, sell, highs, lows, showAll, first, last, 10, 120, 100);
        // The count is checked before the loop so that expected[i] stays within bounds.
        QCOMPARE(boxes.size(), expected.size());
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            const TdLabelBox &b = boxes[i];
            QVERIFY2(b == expected[i], qPrintable(QStringLiteral("box %1: candle %2 at %3, dy %4, %5 x %6")
                                                      .arg(i)
                                                      .arg(b.index)
                                                      .arg(b.price)
                                                      .arg(b.dy)
                                                      .arg(b.width)
                                                      .arg(b.height)));
        }
    }
};

// The guiless main creates a QCoreApplication, so the tests run without a display. The class with
// Q_OBJECT lives in a .cpp, so its moc output has to be included after the class definition.
QTEST_GUILESS_MAIN(TestOverlayIndicators)
#include "test_overlay_indicators.moc"
