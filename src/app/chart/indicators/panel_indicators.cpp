/*
 * Computes the sub-panels' indicators, each in a forward walk over candle series that yields lines
 * aligned with the candle index. Result lines mostly start filled with kNoValue, so an index that
 * a loop skips stays empty instead of showing a false number. Averages and window sums are carried
 * from candle to candle rather than recomputed, which makes the order of the steps matter. The
 * functions keep no state between calls; some build on others, as computeStochRsi does on
 * computeRsi and smaOfNullable.
 */
#include "chart/indicators/panel_indicators.h"

#include <algorithm>
#include <cmath>

#include "chart/indicators/indicator_primitives.h"
#include "chart/indicators/running_averages.h"

namespace vantorel {
namespace {
// The argument order matters: std::max returns its first argument when the comparison fails, so
// NaN stays NaN. With the arguments swapped a missing value would turn into 0.
double positivePart(double x)
{
    return std::max(x, 0.0);
}

// computeRsi one value at a time.
class RunningRsi
{
public:
    // Needs n above 0, because step() divides by it; the callers check this first.
    explicit RunningRsi(int n) : m_n(n) {}
    // The RSI after this value, or none.
    double step(double value)
    {
        // A gap drops the whole state, so no change is ever measured across it.
        if (!hasValue(value)) {
            m_changes = 0;
            m_gains = 0;
            m_losses = 0;
            m_hasPrevious = false;
            return kNoValue;
        }
        if (!m_hasPrevious) {
            m_previous = value;
            m_hasPrevious = true;
            return kNoValue;
        }
        const double change = value - m_previous;
        m_previous = value;
        const double gain = positivePart(change);
        const double loss = positivePart(-change);
        ++m_changes;
        const int n = m_n;
        // During the warm-up m_gains and m_losses are plain sums; from the n-th change on they are
        // averages.
        if (m_changes < n) {
            m_gains += gain;
            m_losses += loss;
            return kNoValue;
        }
        // With n = 2 and the values 10, 12, 11, 13, the second change gives the averages 1 and 0.5
        // and an RSI of 66.67. The third turns them into (1 * 1 + 2) / 2 = 1.5 and (0.5 * 1 + 0) /
        // 2 = 0.25, an RSI of 85.71.
        if (m_changes == n) {
            m_gains = (m_gains + gain) / n;
            m_losses = (m_losses + loss) / n;
        } else {
            m_gains = (m_gains * (n - 1) + gain) / n;
            m_losses = (m_losses * (n - 1) + loss) / n;
        }
        // No movement at all reads as the middle. This test must come before the next one, which
        // would otherwise report 100 for a flat series.
        if (m_gains == 0 && m_losses == 0)
            return 50;
        if (m_losses == 0)
            return 100;
        // The clamp keeps rounding from pushing the result outside 0 to 100.
        return std::clamp(100 - 100 / (1 + m_gains / m_losses), 0.0, 100.0);
    }

private:
    int m_n;
    int m_changes = 0;
    double m_gains = 0;
    double m_losses = 0;
    // Meaningful only while m_hasPrevious is true.
    double m_previous = 0;
    bool m_hasPrevious = false;
};

} // namespace

IndicatorLine computeRsi(const IndicatorLine &values, int n)
{
    IndicatorLine result(values.size(), kNoValue);
    if (n <= 0)
        return result;
    RunningRsi rsi(n);
    for (std::size_t j = 0; j < values.size(); ++j)
        result[j] = rsi.step(values[j]);
    return result;
}

IndicatorRibbon computeRsiRibbon(const IndicatorLine &values, const std::array<int, 3> &periods)
{
    // A period of 0 or less leaves its own line empty through computeRsi, while the other lines
    // are still computed.
    if (periods[0] <= 0 || periods[1] <= 0 || periods[2] <= 0)
        return {computeRsi(values, periods[0]), computeRsi(values, periods[1]), computeRsi(values, periods[2])};
    // One pass: the three chains of divisions overlap instead of running one after another.
    IndicatorRibbon result{IndicatorLine(values.size()), IndicatorLine(values.size()), IndicatorLine(values.size())};
    RunningRsi a(periods[0]), b(periods[1]), c(periods[2]);
    for (std::size_t j = 0; j < values.size(); ++j) {
        result[0][j] = a.step(values[j]);
        result[1][j] = b.step(values[j]);
        result[2][j] = c.step(values[j]);
    }
    return result;
}

IndicatorLine smaOfNullable(const IndicatorLine &values, int n)
{
    // The simple average already leaves every window with a gap empty.
    return computeSma(values, n);
}

StochRsiSeries computeStochRsi(const IndicatorLine &closes)
{
    const IndicatorLine rsi = computeRsi(closes, 14);
    IndicatorLine raw(rsi.size(), kNoValue);
    // Passing the RSI as both highs and lows gives its own maximum and minimum over 14 values.
    // With 40 as lowest, 70 as highest and 55 now, raw is 50; a window without spread is also set
    // to 50, which avoids dividing by zero.
    slideExtremes(rsi, rsi, 14, rsi.size(), [&](std::size_t j, double hi, double lo) {
        raw[j] = hi == lo ? 50 : (rsi[j] - lo) / (hi - lo) * 100;
    });
    StochRsiSeries result;
    result.k = smaOfNullable(raw, 3);
    result.d = smaOfNullable(result.k, 3);
    return result;
}

KdjSeries computeKdj(const IndicatorLine &highs, const IndicatorLine &lows, const IndicatorLine &closes)
{
    const std::size_t count = shortestLength(highs, lows, closes);
    KdjSeries result{.k = IndicatorLine(count, kNoValue),
                     .d = IndicatorLine(count, kNoValue),
                     .j = IndicatorLine(count, kNoValue)};
    double k = 50;
    double d = 50;
    // From the start at 50, an rsv of 80 gives K = (100 + 80) / 3 = 60, D = (100 + 60) / 3 = 53.33
    // and J = 180 - 106.67 = 73.33. D uses the K just updated, so the two lines must keep their
    // order. J is not clamped and can leave 0 to 100.
    slideExtremes(highs, lows, 9, count, [&](std::size_t j, double hi, double lo) {
        // A gap leaves the candle empty and K and D where they were, rather than NaN from then on.
        if (!hasValue(closes[j]))
            return;
        const double rsv = hi == lo ? 50 : (closes[j] - lo) / (hi - lo) * 100;
        k = (2 * k + rsv) / 3;
        d = (2 * d + k) / 3;
        result.k[j] = k;
        result.d[j] = d;
        result.j[j] = 3 * k - 2 * d;
    });
    return result;
}

DmiSeries computeDmi(const IndicatorLine &highs, const IndicatorLine &lows, const IndicatorLine &closes)
{
    constexpr int kPeriod = 14;
    const std::size_t count = shortestLength(highs, lows, closes);
    auto atrAverage = runningWilder(kPeriod);
    auto plusAverage = runningWilder(kPeriod);
    auto minusAverage = runningWilder(kPeriod);
    auto adxAverage = runningWilder(kPeriod);
    DmiSeries result{.plusDi = IndicatorLine(count, kNoValue),
                     .minusDi = IndicatorLine(count, kNoValue),
                     .adx = IndicatorLine(count, kNoValue)};
    double plusDi = kNoValue;
    double minusDi = kNoValue;
    // Starts at 1 because each move compares a candle with the one before.
    for (std::size_t j = 1; j < count; ++j) {
        // A missing previous high or low would make the comparisons below fail and count as a move
        // of 0. A skipped candle pushes nothing, so the averages resume where they stood.
        if (!hasValue(highs[j - 1]) || !hasValue(lows[j - 1]))
            continue;
        const double range = trueRangeAt(highs, lows, closes, j);
        if (!hasValue(range))
            continue;
        const double up = highs[j] - highs[j - 1];
        const double down = lows[j - 1] - lows[j];
        const double atr = atrAverage.push(range);
        // Only the larger of the two moves counts, and only if it is positive. When the high goes
        // from 100 to 103 and the low from 95 to 94, up is 3 and down is 1, so plus gets 3 and
        // minus gets 0.
        const double plus = plusAverage.push(up > down && up > 0 ? up : 0);
        const double minus = minusAverage.push(down > up && down > 0 ? down : 0);
        // The three averages receive their values together and warm up together, so testing one is
        // enough.
        if (!hasValue(atr))
            continue;
        // A flat stretch (no range) keeps the last directions instead of dividing by zero.
        if (atr > 0) {
            plusDi = 100 * plus / atr;
            minusDi = 100 * minus / atr;
        }
        // Still none if the average range has been 0 since the warm-up ended, as there is no
        // earlier direction to keep.
        if (!hasValue(plusDi))
            continue;
        result.plusDi[j] = plusDi;
        result.minusDi[j] = minusDi;
        const double sum = plusDi + minusDi;
        // With +DI at 25 and -DI at 15 the pushed value is 100 * 10 / 40 = 25. The average returns
        // none until it has warmed up, and that is stored as it is.
        result.adx[j] = adxAverage.push(sum == 0 ? 0 : 100 * std::abs(plusDi - minusDi) / sum);
    }
    return result;
}

std::array<IndicatorLine, 2> computeVolumeAverages(const IndicatorLine &volumes)
{
    constexpr std::array<int, 2> kPeriods{5, 10};
    // The lines come back in the order of kPeriods, on which the two moves below rely.
    std::vector<IndicatorLine> lines = computeSmas(volumes, kPeriods);
    return {std::move(lines[0]), std::move(lines[1])};
}

IndicatorLine computeObv(const IndicatorLine &closes, const IndicatorLine &volumes)
{
    const std::size_t count = shortestLength(closes, volumes);
    IndicatorLine obv(count, kNoValue);
    if (count == 0)
        return obv;
    obv[0] = 0;
    // With complete inputs the loop can skip the checks for missing values. Both loops must follow
    // the same rule: closes 10, 11, 11, 9 with volumes 5, 7, 4, 3 give 0, 7, 7, 4.
    if (allValues(closes, count) && allValues(volumes, count)) {
        double running = 0;
        for (std::size_t j = 1; j < count; ++j) {
            const double step = closes[j] > closes[j - 1] ? volumes[j] : closes[j] < closes[j - 1] ? -volumes[j] : 0;
            running = running + step;
            obv[j] = running;
        }
        return obv;
    }
    for (std::size_t j = 1; j < count; ++j) {
        double step = 0;
        // A missing close silences two candles, its own and the next, since both comparisons need
        // it.
        if (hasValue(volumes[j]) && hasValue(closes[j]) && hasValue(closes[j - 1])) {
            if (closes[j] > closes[j - 1])
                step = volumes[j];
            else if (closes[j] < closes[j - 1])
                step = -volumes[j];
        }
        obv[j] = obv[j - 1] + step;
    }
    return obv;
}

IndicatorLine computeMaObv(const IndicatorLine &obv)
{
    constexpr std::size_t kWindow = 30;
    // Shortcut for a line without gaps. The general path below is needed because computeSma would
    // leave a window with a gap empty, whereas here a gap counts as 0.
    if (allValues(obv, obv.size()))
        return computeSma(obv, int(kWindow));
    const auto filled = [&obv](std::size_t j) { return hasValue(obv[j]) ? obv[j] : 0.0; };
    IndicatorLine result(obv.size());
    RunningSma sma{int(kWindow)};
    // Each step takes the entering value and the one leaving the window, at j = 30 that of index
    // 0. Both go through filled(), so what is taken out equals what was put in.
    for (std::size_t j = 0; j < obv.size(); ++j)
        result[j] = sma.step(j, filled(j), j >= kWindow ? filled(j - kWindow) : 0);
    return result;
}

namespace {
// The sum of the last n terms with the number of them that are not 0, so that an empty side is
// recognised exactly however the running sum has rounded; none while a term is missing.
// term(k) gives candle k's term; it is asked again when the term leaves the window.
template<class Term>
class WindowSum
{
public:
    // add() must be called for j = 0, 1, 2 and so on without skipping, since it removes term j - n
    // on the assumption that it was added. The term is copied, but what a lambda captures by
    // reference must outlive this object.
    WindowSum(Term term, std::size_t n) : m_term(term), m_n(n) {}
    void add(std::size_t j)
    {
        take(m_term(j), 1);
        if (j >= m_n)
            take(m_term(j - m_n), -1);
    }
    // Also true while fewer than n terms have been added, so the caller has to check the warm-up
    // itself.
    bool complete() const { return m_missing == 0; }
    bool empty() const { return m_nonZero == 0; }
    double sum() const { return m_sum; }

private:
    void take(double term, int sign)
    {
        // Missing terms are counted instead of added: one NaN in the running sum would never leave
        // it again.
        if (!hasValue(term)) {
            m_missing += sign;
            return;
        }
        m_sum += sign * term;
        if (term != 0)
            m_nonZero += sign;
    }
    Term m_term;
    std::size_t m_n;
    double m_sum = 0;
    int m_missing = 0;
    int m_nonZero = 0;
};
} // namespace

BrarSeries computeBrar(const IndicatorLine &opens, const IndicatorLine &highs, const IndicatorLine &lows,
                       const IndicatorLine &closes)
{
    constexpr std::size_t kWindow = 26;
    const std::size_t count = std::min(opens.size(), shortestLength(highs, lows, closes));
    BrarSeries result{.ar = IndicatorLine(count, kNoValue), .br = IndicatorLine(count, kNoValue)};
    // Terms of candle k; BR's need the close before, so candle 0 has none. std::max passes a
    // missing input through as NaN.
    WindowSum arUp([&](std::size_t k) { return positivePart(highs[k] - opens[k]); }, kWindow);
    WindowSum arDown([&](std::size_t k) { return positivePart(opens[k] - lows[k]); }, kWindow);
    WindowSum brUp([&](std::size_t k) { return k > 0 ? positivePart(highs[k] - closes[k - 1]) : kNoValue; }, kWindow);
    WindowSum brDown([&](std::size_t k) { return k > 0 ? positivePart(closes[k - 1] - lows[k]) : kNoValue; }, kWindow);
    // Sums of 30 up and 24 down give 125. If no down term differs from 0, the result is set to 100
    // instead of dividing by zero.
    const auto ratio = [](const auto &up, const auto &down) {
        return down.empty() ? 100.0 : 100 * up.sum() / down.sum();
    };
    for (std::size_t j = 0; j < count; ++j) {
        arUp.add(j);
        arDown.add(j);
        brUp.add(j);
        brDown.add(j);
        // The sums are fed before this test so that they fill during the warm-up. At index 25 the
        // AR window is already full, but BR's still holds the empty term of candle 0, which leaves
        // at index 26; both lines thus start together.
        if (j < kWindow)
            continue;
        if (arUp.complete() && arDown.complete())
            result.ar[j] = ratio(arUp, arDown);
        if (brUp.complete() && brDown.complete())
            result.br[j] = ratio(brUp, brDown);
    }
    return result;
}

IndicatorLine computeAo(const IndicatorLine &highs, const IndicatorLine &lows)
{
    const std::size_t count = shortestLength(highs, lows);
    const auto median = [&](std::size_t j) { return (highs[j] + lows[j]) / 2; };
    constexpr std::size_t kFast = 5;
    constexpr std::size_t kSlow = 34;
    RunningSma fast{int(kFast)};
    RunningSma slow{int(kSlow)};
    IndicatorLine ao(count, kNoValue);
    for (std::size_t j = 0; j < count; ++j) {
        const double m = median(j);
        // The leaving median is recomputed from the candles: at j = 5 the fast average drops that
        // of candle 0. Until a window is full nothing leaves it, and 0 is passed.
        const double f = fast.step(j, m, j >= kFast ? median(j - kFast) : 0);
        const double s = slow.step(j, m, j >= kSlow ? median(j - kSlow) : 0);
        if (hasValue(f) && hasValue(s))
            ao[j] = f - s;
    }
    return ao;
}

MacdSeries computeMacd(const IndicatorLine &closes)
{
    auto fast = runningEma(10);
    auto slow = runningEma(22);
    // The signal line averages the DIF values that exist, one after another.
    auto signal = runningEma(8);
    const std::size_t count = closes.size();
    MacdSeries result{.dif = IndicatorLine(count, kNoValue),
                      .dea = IndicatorLine(count, kNoValue),
                      .bar = IndicatorLine(count, kNoValue)};
    for (std::size_t i = 0; i < count; ++i) {
        // Both averages take each close before either result is tested; skipping one during the
        // warm-up would put them out of step.
        const double f = fast.push(closes[i]);
        const double s = slow.push(closes[i]);
        if (!hasValue(f) || !hasValue(s))
            continue;
        const double dif = f - s;
        result.dif[i] = dif;
        // The first DIF stands at index 21, so the eighth, which completes the signal's warm-up,
        // stands at 28.
        const double dea = signal.push(dif);
        result.dea[i] = dea;
        if (hasValue(dea))
            result.bar[i] = dif - dea;
    }
    return result;
}

} // namespace vantorel
