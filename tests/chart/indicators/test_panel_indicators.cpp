/*
 * Checks the sub-panel indicator computations index by index against short series whose results
 * can be worked by hand. Each indicator has two slots: Qt Test calls the one ending in _data to
 * fill the rows, then runs the other once per row, where QFETCH reads the columns by name. A
 * column's name and type therefore have to change in both slots together. N marks an index without
 * a value, so where the first number stands in an expected line pins the warm-up length as firmly
 * as the number pins the formula.
 */
#include <QTest>

#include "chart/indicators/panel_indicators.h"
#include "indicator_lines.h"

using namespace vantorel;
using namespace indicator_lines;

namespace {
// start, start + step, ... (count values).
Line ramp(std::size_t count, double start = 0, double step = 1)
{
    Line line(count);
    // Each value comes from its index instead of repeated adding, so rounding does not build up:
    // ramp(14, 0.5) ends at exactly 13.5.
    for (std::size_t i = 0; i < count; ++i)
        line[i] = start + step * double(i);
    return line;
}

// Works on its own copy of the line, so calls can nest inside a row, as in with(ramp(30), 20, N).
// The index has to lie inside the line already; nothing is appended.
Line with(Line line, std::size_t index, double value)
{
    line[index] = value;
    return line;
}
} // namespace

// The sub-panels' computations against series worked by hand.
class TestPanelIndicators final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The rows fix RSI as 100 * gain / (gain + loss). The first averages are plain means of n
    // changes; after that each is (previous * (n - 1) + new) / n. A change needs two closes, so
    // the first value stands at index n, not n - 1.
    void rsi_data()
    {
        QTest::addColumn<Line>("values");
        QTest::addColumn<int>("n");
        QTest::addColumn<Line>("expected");
        // gains 1, 1 -> 100; then (1 * 1 + 0) / 2 against (0 + 1) / 2 -> 50; then 0.75 against 0.25 -> 75
        QTest::newRow("period 2") << Line{1, 2, 3, 2, 3} << 2 << Line{N, N, 100, 50, 75};
        // The average gain is 0 against an average loss of 1, which gives the lower bound 0.
        QTest::newRow("falling only") << Line{3, 2, 1} << 2 << Line{N, N, 0};
        // With neither gains nor losses the formula would be 0 / 0; the neutral 50 is expected in
        // its place.
        QTest::newRow("constant") << Line{5, 5, 5, 5} << 2 << Line{N, N, 50, 50};
        // Three closes hold only two changes, one short of the period.
        QTest::newRow("shorter than the period") << Line{1, 2, 3} << 3 << Line{N, N, N};
        // A period of zero still returns a line as long as the input, with no value in it, so
        // indexes keep matching the candles.
        QTest::newRow("period zero") << Line{1, 2, 3} << 0 << Line{N, N, N};
        // the close after the gap is a new first close
        QTest::newRow("NaN restarts the warm-up") << Line{1, 2, 3, N, 4, 5, 4} << 2 << Line{N, N, 100, N, N, N, 50};
        QTest::newRow("14 closes: RSI(12) from index 12") << ramp(14) << 12 << joined(repeated(12, N), {100, 100});
        QTest::newRow("14 closes: no RSI(24)") << ramp(14) << 24 << repeated(14, N);
        // After the gap, index 21 is the new first close and the changes at 22 to 27 fill the
        // period again. That leaves 14 values at 6 to 19, seven empty places at 20 to 26 and three
        // values at 27 to 29.
        QTest::newRow("RSI(6) resumes at 27 after a NaN at 20")
            << with(ramp(30), 20, N) << 6
            << joined(joined(repeated(6, N), repeated(14, 100)), joined(repeated(7, N), repeated(3, 100)));
        QTest::newRow("empty") << Line{} << 6 << Line{};
    }

    void rsi()
    {
        QFETCH(Line, values);
        QFETCH(int, n);
        QFETCH(Line, expected);
        COMPARE_LINE(computeRsi(values, n), expected);
    }

    void smaOfNullable_data()
    {
        QTest::addColumn<Line>("values");
        QTest::addColumn<int>("n");
        QTest::addColumn<Line>("expected");
        QTest::newRow("period 2") << Line{1, 2, 4} << 2 << Line{N, 1.5, 3};
        // A window holding a gap has no mean, and nothing is averaged over fewer values: {1, N}
        // and {N, 3} are empty, {3, 4} gives 3.5. Unlike RSI, no state is carried past the gap.
        QTest::newRow("a gap empties its windows") << Line{1, N, 3, 4, 5} << 2 << Line{N, N, N, 3.5, 4.5};
        QTest::newRow("constant") << Line{2, 2, 2} << 3 << Line{N, N, 2};
        QTest::newRow("shorter than the period") << Line{2, 4} << 3 << Line{N, N};
        QTest::newRow("period zero") << Line{2, 4} << 0 << Line{N, N};
    }

    void smaOfNullable()
    {
        QFETCH(Line, values);
        QFETCH(int, n);
        QFETCH(Line, expected);
        // The qualified name is needed: inside the class, the plain name finds this slot, which
        // takes no arguments, and hides the function under test.
        COMPARE_LINE(vantorel::smaOfNullable(values, n), expected);
    }

    // The warm-ups add up. RSI(14) starts at 14, a window of 14 RSI values is full at 27, K
    // averages three raw values and starts at 29, and D averages three K values and starts at 31.
    // Changing one of these lengths moves the counts in the rows below.
    void stochRsi_data()
    {
        QTest::addColumn<Line>("closes");
        QTest::addColumn<Line>("k");
        QTest::addColumn<Line>("d");
        // RSI 100 throughout: every window is flat, so the raw value is 50
        QTest::newRow("rising: K from 29, D from 31") << ramp(40) << joined(repeated(29, N), repeated(11, 50))
                                                      << joined(repeated(31, N), repeated(9, 50));
        QTest::newRow("constant") << repeated(35, 8) << joined(repeated(29, N), repeated(6, 50))
                                  << joined(repeated(31, N), repeated(4, 50));
        // the falls at 27 to 29 are each the lowest RSI of their window: raw 0
        QTest::newRow("falls at the end") << joined(ramp(27), {25.5, 25, 24.5}) << joined(repeated(29, N), {0})
                                          << repeated(30, N);
        // The only raw value is at index 27, and K needs three of them.
        QTest::newRow("28 closes: no K") << ramp(28) << repeated(28, N) << repeated(28, N);
        // RSI(14) resumes at 35, the first full window of 14 ends at 48
        QTest::newRow("NaN close at 20") << with(ramp(55), 20, N) << joined(repeated(50, N), repeated(5, 50))
                                         << joined(repeated(52, N), repeated(3, 50));
    }

    void stochRsi()
    {
        QFETCH(Line, closes);
        QFETCH(Line, k);
        QFETCH(Line, d);
        const StochRsiSeries series = computeStochRsi(closes);
        COMPARE_LINE(series.k, k);
        COMPARE_LINE(series.d, d);
    }

    // K and D start from 50 and move a third of the way at each candle: K = (2 * K + RSV) / 3,
    // then D = (2 * D + K) / 3 with the new K, then J = 3 * K - 2 * D. J is not clamped to 0 to
    // 100.
    void kdj_data()
    {
        QTest::addColumn<Line>("highs");
        QTest::addColumn<Line>("lows");
        QTest::addColumn<Line>("closes");
        QTest::addColumn<Line>("k");
        QTest::addColumn<Line>("d");
        QTest::addColumn<Line>("j");
        // High equals low over the whole window, so RSV has no range to divide by. K and D stay at
        // their starting 50, and J = 150 - 100 is 50 too.
        QTest::newRow("nine equal candles") << repeated(9, 4) << repeated(9, 4) << repeated(9, 4)
                                            << joined(repeated(8, N), {50}) << joined(repeated(8, N), {50})
                                            << joined(repeated(8, N), {50});
        // RSV 100 twice: K 200/3 then 700/9, D 500/9 then 1700/27, J 800/9 then 2900/27 (above 100)
        QTest::newRow("rising: J above 100") << ramp(10) << ramp(10) << ramp(10)
                                             << joined(repeated(8, N), {200.0 / 3, 700.0 / 9})
                                             << joined(repeated(8, N), {500.0 / 9, 1700.0 / 27})
                                             << joined(repeated(8, N), {800.0 / 9, 2900.0 / 27});
        // the missing close leaves its candle empty and K and D where they were
        QTest::newRow("NaN close") << ramp(11) << ramp(11) << with(ramp(11), 9, N)
                                   << joined(repeated(8, N), {200.0 / 3, N, 700.0 / 9})
                                   << joined(repeated(8, N), {500.0 / 9, N, 1700.0 / 27})
                                   << joined(repeated(8, N), {800.0 / 9, N, 2900.0 / 27});
        // RSV looks back over nine candles, so the first value needs index 8.
        QTest::newRow("eight candles") << ramp(8) << ramp(8) << ramp(8) << repeated(8, N) << repeated(8, N)
                                       << repeated(8, N);
        // The highs and lows have ten values here but the result has nine, one per close.
        QTest::newRow("closes set the length") << ramp(10) << ramp(10) << ramp(9) << joined(repeated(8, N), {200.0 / 3})
                                               << joined(repeated(8, N), {500.0 / 9})
                                               << joined(repeated(8, N), {800.0 / 9});
    }

    void kdj()
    {
        QFETCH(Line, highs);
        QFETCH(Line, lows);
        QFETCH(Line, closes);
        QFETCH(Line, k);
        QFETCH(Line, d);
        QFETCH(Line, j);
        const KdjSeries series = computeKdj(highs, lows, closes);
        COMPARE_LINE(series.k, k);
        COMPARE_LINE(series.d, d);
        COMPARE_LINE(series.j, j);
    }

    // A movement compares a candle with the one before it, so 14 movements are complete at index
    // 14, where both DI lines start. ADX averages 14 DX values, those at 14 to 27, and starts at
    // 27.
    void dmi_data()
    {
        QTest::addColumn<Line>("highs");
        QTest::addColumn<Line>("lows");
        QTest::addColumn<Line>("closes");
        QTest::addColumn<Line>("plusDi");
        QTest::addColumn<Line>("minusDi");
        QTest::addColumn<Line>("adx");
        // each candle one higher: TR 1.5, +DM 1, -DM 0, so +DI 100 / 1.5, -DI 0 and DX 100
        QTest::newRow("rising") << ramp(30, 1) << ramp(30) << ramp(30, 0.5) << joined(repeated(14, N), repeated(16, 200.0 / 3))
                                << joined(repeated(14, N), repeated(16, 0)) << joined(repeated(27, N), repeated(3, 100));
        // up equals down: neither side moves, and a DI sum of 0 gives DX 0
        QTest::newRow("high up as much as low down")
            << ramp(16, 10) << ramp(16, 10, -1) << repeated(16, 10) << joined(repeated(14, N), {0, 0})
            << joined(repeated(14, N), {0, 0}) << repeated(16, N);
        // The true range is 0 throughout, so DI has no divisor and stays empty. This differs from
        // the row above, where the range is positive and only the movements are 0.
        QTest::newRow("flat candles: no value") << repeated(30, 5) << repeated(30, 5) << repeated(30, 5)
                                                << repeated(30, N) << repeated(30, N) << repeated(30, N);
        // Fourteen candles give 13 movements, one too few for the first DI.
        QTest::newRow("14 candles") << ramp(14, 1) << ramp(14) << ramp(14, 0.5) << repeated(14, N) << repeated(14, N)
                                    << repeated(14, N);
        // candles 5 and 6 have no movement: the warm-up ends two candles later
        QTest::newRow("NaN high at 5") << with(ramp(32, 1), 5, N) << ramp(32) << ramp(32, 0.5)
                                       << joined(repeated(16, N), repeated(16, 200.0 / 3))
                                       << joined(repeated(16, N), repeated(16, 0))
                                       << joined(repeated(29, N), repeated(3, 100));
    }

    void dmi()
    {
        QFETCH(Line, highs);
        QFETCH(Line, lows);
        QFETCH(Line, closes);
        QFETCH(Line, plusDi);
        QFETCH(Line, minusDi);
        QFETCH(Line, adx);
        const DmiSeries series = computeDmi(highs, lows, closes);
        COMPARE_LINE(series.plusDi, plusDi);
        COMPARE_LINE(series.minusDi, minusDi);
        COMPARE_LINE(series.adx, adx);
    }

    // The total starts at 0, so the first candle's volume is not counted. Later volumes are added
    // on a higher close, subtracted on a lower one and ignored on an equal one: 0, +3, 0, -2, +6
    // gives 0, 3, 3, 1, 7.
    void obv_data()
    {
        QTest::addColumn<Line>("closes");
        QTest::addColumn<Line>("volumes");
        QTest::addColumn<Line>("expected");
        QTest::newRow("up, equal, down, up") << Line{10, 11, 11, 9, 12} << Line{5, 3, 4, 2, 6} << Line{0, 3, 3, 1, 7};
        // One missing close cancels two comparisons, at index 2 and at index 3, so the volumes 4
        // and 2 are both left out. The total itself survives: 3 + 6 = 9 at the end.
        QTest::newRow("NaN close leaves it unchanged") << Line{10, 11, N, 9, 12} << Line{5, 3, 4, 2, 6}
                                                       << Line{0, 3, 3, 3, 9};
        QTest::newRow("constant") << repeated(3, 4) << repeated(3, 9) << Line{0, 0, 0};
        // The result stops with the shorter volumes, although a third close is there.
        QTest::newRow("volumes set the length") << Line{1, 2, 3} << Line{1, 1} << Line{0, 1};
        QTest::newRow("one candle") << Line{1} << Line{1} << Line{0};
        QTest::newRow("empty") << Line{} << Line{} << Line{};
    }

    void obv()
    {
        QFETCH(Line, closes);
        QFETCH(Line, volumes);
        QFETCH(Line, expected);
        COMPARE_LINE(computeObv(closes, volumes), expected);
    }

    void maObv_data()
    {
        QTest::addColumn<Line>("obv");
        QTest::addColumn<Line>("expected");
        QTest::newRow("mean of 0 to 29, then 1 to 30") << ramp(31) << joined(repeated(29, N), {14.5, 15.5});
        QTest::newRow("29 candles") << ramp(29) << repeated(29, N);
        QTest::newRow("constant") << repeated(30, 3) << joined(repeated(29, N), {3});
        // A gap counts as 0 but stays in the divisor: 29 * 3 / 30 = 2.9. The smaOfNullable rows
        // expect an empty window in the same situation, so the two averages can't replace each
        // other.
        QTest::newRow("none reads as 0") << with(repeated(30, 3), 4, N) << joined(repeated(29, N), {2.9});
    }

    void maObv()
    {
        QFETCH(Line, obv);
        QFETCH(Line, expected);
        COMPARE_LINE(computeMaObv(obv), expected);
    }

    // AR measures from the candle's own open, BR from the previous close. The previous close is
    // why sums over 26 candles need 27, with the first value at index 26.
    void brar_data()
    {
        QTest::addColumn<Line>("opens");
        QTest::addColumn<Line>("highs");
        QTest::addColumn<Line>("lows");
        QTest::addColumn<Line>("closes");
        QTest::addColumn<Line>("ar");
        QTest::addColumn<Line>("br");
        // AR: 26 x (12 - 10) over 26 x (10 - 9); BR: 26 x (12 - 11) over 26 x (11 - 9)
        QTest::newRow("27 candles") << repeated(27, 10) << repeated(27, 12) << repeated(27, 9) << repeated(27, 11)
                                    << joined(repeated(26, N), {200}) << joined(repeated(26, N), {50});
        // Open minus low sums to 0, and AR falls back to 100 instead of dividing by it. BR keeps
        // its own divisor, 11 - 9, and is still 50.
        QTest::newRow("open equal to low: AR 100") << repeated(27, 9) << repeated(27, 12) << repeated(27, 9)
                                                   << repeated(27, 11) << joined(repeated(26, N), {100})
                                                   << joined(repeated(26, N), {50});
        QTest::newRow("constant: 100 both") << repeated(27, 5) << repeated(27, 5) << repeated(27, 5) << repeated(27, 5)
                                            << joined(repeated(26, N), {100}) << joined(repeated(26, N), {100});
        QTest::newRow("26 candles") << repeated(26, 10) << repeated(26, 12) << repeated(26, 9) << repeated(26, 11)
                                    << repeated(26, N) << repeated(26, N);
        // A gap empties each window that contains it. The first 26 candles clear of index 3 are 4
        // to 29, so one value is left at the end.
        QTest::newRow("NaN high at 3") << repeated(30, 10) << with(repeated(30, 12), 3, N) << repeated(30, 9)
                                       << repeated(30, 11) << joined(repeated(29, N), {200})
                                       << joined(repeated(29, N), {50});
    }

    void brar()
    {
        QFETCH(Line, opens);
        QFETCH(Line, highs);
        QFETCH(Line, lows);
        QFETCH(Line, closes);
        QFETCH(Line, ar);
        QFETCH(Line, br);
        const BrarSeries series = computeBrar(opens, highs, lows, closes);
        COMPARE_LINE(series.ar, ar);
        COMPARE_LINE(series.br, br);
    }

    void ao_data()
    {
        QTest::addColumn<Line>("highs");
        QTest::addColumn<Line>("lows");
        QTest::addColumn<Line>("expected");
        // medians 0, 1, 2 ...: SMA 5 is j - 2, SMA 34 is j - 16.5
        QTest::newRow("rising medians") << ramp(35, 1) << ramp(35, -1) << joined(repeated(33, N), {14.5, 14.5});
        QTest::newRow("constant") << repeated(34, 3) << repeated(34, 1) << joined(repeated(33, N), {0});
        QTest::newRow("33 candles") << ramp(33) << ramp(33) << repeated(33, N);
        // The median at 10 is missing, so the first full window of 34 runs from 11 to 44. The
        // average of 5 recovers sooner, but the difference needs both.
        QTest::newRow("NaN low at 10") << ramp(46) << with(ramp(46), 10, N) << joined(repeated(44, N), {14.5, 14.5});
        // The result has one place per low, 34 here, and the extra highs are ignored.
        QTest::newRow("lows set the length") << ramp(40) << ramp(34) << joined(repeated(33, N), {14.5});
    }

    void ao()
    {
        QFETCH(Line, highs);
        QFETCH(Line, lows);
        QFETCH(Line, expected);
        COMPARE_LINE(computeAo(highs, lows), expected);
    }

    // DIF is the EMA over 10 closes minus the EMA over 22, so it starts with the 22nd close; DEA
    // is an EMA over 8 DIF values. On a straight line DIF is constant, DEA equals it and the bar
    // is 0.
    void macd_data()
    {
        QTest::addColumn<Line>("closes");
        QTest::addColumn<Line>("dif");
        QTest::addColumn<Line>("dea");
        QTest::addColumn<Line>("bar");
        // on closes 0, 1, 2 ... the seeded EMA n is the close minus (n - 1) / 2: DIF 10.5 - 4.5
        QTest::newRow("linear: first DEA at 28") << ramp(30) << joined(repeated(21, N), repeated(9, 6))
                                                 << joined(repeated(28, N), {6, 6}) << joined(repeated(28, N), {0, 0});
        // DIF has seven values, at 21 to 27, one short of the first DEA.
        QTest::newRow("28 closes: no DEA") << ramp(28) << joined(repeated(21, N), repeated(7, 6)) << repeated(28, N)
                                           << repeated(28, N);
        QTest::newRow("21 closes: nothing") << ramp(21) << repeated(21, N) << repeated(21, N) << repeated(21, N);
        // the gap is passed over: the 22nd close is at index 22, the 8th DIF at 29
        QTest::newRow("NaN close, constant") << with(repeated(40, 7), 5, N) << joined(repeated(22, N), repeated(18, 0))
                                             << joined(repeated(29, N), repeated(11, 0))
                                             << joined(repeated(29, N), repeated(11, 0));
        QTest::newRow("empty") << Line{} << Line{} << Line{} << Line{};
    }

    void macd()
    {
        QFETCH(Line, closes);
        QFETCH(Line, dif);
        QFETCH(Line, dea);
        QFETCH(Line, bar);
        const MacdSeries series = computeMacd(closes);
        COMPARE_LINE(series.dif, dif);
        COMPARE_LINE(series.dea, dea);
        COMPARE_LINE(series.bar, bar);
    }
};

// Only numbers are computed here, so no GUI application is created. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestPanelIndicators)
#include "test_panel_indicators.moc"
