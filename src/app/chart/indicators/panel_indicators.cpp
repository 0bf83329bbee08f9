#include "chart/indicators/panel_indicators.h"

#include <algorithm>
#include <cmath>

#include "chart/indicators/indicator_primitives.h"

namespace vantorel {
namespace {
double positivePart(double x)
{
    return std::max(x, 0.0);
}
} // namespace

IndicatorLine computeRsi(const IndicatorLine &values, int n)
{
    IndicatorLine result(values.size(), kNoValue);
    if (n <= 0)
        return result;
    int changes = 0;
    double gains = 0;
    double losses = 0;
    double previous = 0;
    bool hasPrevious = false;
    for (std::size_t j = 0; j < values.size(); ++j) {
        const double value = values[j];
        if (!hasValue(value)) {
            changes = 0;
            gains = 0;
            losses = 0;
            hasPrevious = false;
            continue;
        }
        if (!hasPrevious) {
            previous = value;
            hasPrevious = true;
            continue;
        }
        const double change = value - previous;
        previous = value;
        const double gain = positivePart(change);
        const double loss = positivePart(-change);
        ++changes;
        if (changes < n) {
            gains += gain;
            losses += loss;
            continue;
        }
        if (changes == n) {
            gains = (gains + gain) / n;
            losses = (losses + loss) / n;
        } else {
            gains = (gains * (n - 1) + gain) / n;
            losses = (losses * (n - 1) + loss) / n;
        }
        if (gains == 0 && losses == 0)
            result[j] = 50;
        else if (losses == 0)
            result[j] = 100;
        else
            result[j] = std::clamp(100 - 100 / (1 + gains / losses), 0.0, 100.0);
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
    const WindowExtremes range = slidingExtremes(rsi, rsi, 14, rsi.size());
    IndicatorLine raw(rsi.size(), kNoValue);
    for (std::size_t j = 0; j < rsi.size(); ++j) {
        const double hi = range.highest[j];
        const double lo = range.lowest[j];
        if (hasValue(hi))
            raw[j] = hi == lo ? 50 : (rsi[j] - lo) / (hi - lo) * 100;
    }
    StochRsiSeries result;
    result.k = smaOfNullable(raw, 3);
    result.d = smaOfNullable(result.k, 3);
    return result;
}

KdjSeries computeKdj(const IndicatorLine &highs, const IndicatorLine &lows, const IndicatorLine &closes)
{
    const std::size_t count = shortestLength(highs, lows, closes);
    const WindowExtremes range = slidingExtremes(highs, lows, 9, count);
    KdjSeries result{.k = IndicatorLine(count, kNoValue),
                     .d = IndicatorLine(count, kNoValue),
                     .j = IndicatorLine(count, kNoValue)};
    double k = 50;
    double d = 50;
    for (std::size_t j = 0; j < count; ++j) {
        const double hi = range.highest[j];
        const double lo = range.lowest[j];
        // A gap leaves the candle empty and K and D where they were, rather than NaN from then on.
        if (!hasValue(hi) || !hasValue(closes[j]))
            continue;
        const double rsv = hi == lo ? 50 : (closes[j] - lo) / (hi - lo) * 100;
        k = (2 * k + rsv) / 3;
        d = (2 * d + k) / 3;
        result.k[j] = k;
        result.d[j] = d;
        result.j[j] = 3 * k - 2 * d;
    }
    return result;
}

DmiSeries computeDmi(const IndicatorLine &highs, const IndicatorLine &lows, const IndicatorLine &closes)
{
    constexpr int kPeriod = 14;
    const std::size_t count = shortestLength(highs, lows, closes);
    IndicatorLine ranges(count, kNoValue);
    IndicatorLine plusMoves(count, kNoValue);
    IndicatorLine minusMoves(count, kNoValue);
    for (std::size_t j = 1; j < count; ++j) {
        if (!hasValue(highs[j - 1]) || !hasValue(lows[j - 1]))
            continue;
        const double range = trueRangeAt(highs, lows, closes, j);
        if (!hasValue(range))
            continue;
        const double up = highs[j] - highs[j - 1];
        const double down = lows[j - 1] - lows[j];
        ranges[j] = range;
        plusMoves[j] = up > down && up > 0 ? up : 0;
        minusMoves[j] = down > up && down > 0 ? down : 0;
    }
    const IndicatorLine atr = computeWilderRma(ranges, kPeriod);
    const IndicatorLine plus = computeWilderRma(plusMoves, kPeriod);
    const IndicatorLine minus = computeWilderRma(minusMoves, kPeriod);
    DmiSeries result{.plusDi = IndicatorLine(count, kNoValue),
                     .minusDi = IndicatorLine(count, kNoValue),
                     .adx = IndicatorLine(count, kNoValue)};
    IndicatorLine dx(count, kNoValue);
    double plusDi = kNoValue;
    double minusDi = kNoValue;
    for (std::size_t j = 0; j < count; ++j) {
        if (!hasValue(atr[j]))
            continue;
        // A flat stretch (no range) keeps the last directions instead of dividing by zero.
        if (atr[j] > 0) {
            plusDi = 100 * plus[j] / atr[j];
            minusDi = 100 * minus[j] / atr[j];
        }
        if (!hasValue(plusDi))
            continue;
        result.plusDi[j] = plusDi;
        result.minusDi[j] = minusDi;
        const double sum = plusDi + minusDi;
        dx[j] = sum == 0 ? 0 : 100 * std::abs(plusDi - minusDi) / sum;
    }
    result.adx = computeWilderRma(dx, kPeriod);
    return result;
}

IndicatorLine computeObv(const IndicatorLine &closes, const IndicatorLine &volumes)
{
    const std::size_t count = shortestLength(closes, volumes);
    IndicatorLine obv(count, kNoValue);
    if (count == 0)
        return obv;
    obv[0] = 0;
    for (std::size_t j = 1; j < count; ++j) {
        double step = 0;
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
    IndicatorLine filled(obv.size());
    std::transform(obv.begin(), obv.end(), filled.begin(), [](double v) { return hasValue(v) ? v : 0.0; });
    return computeSma(filled, 30);
}

namespace {
// The sum of the last n terms with the number of them that are not 0, so that an empty side is
// recognised exactly however the running sum has rounded; none while a term is missing.
class WindowSum
{
public:
    explicit WindowSum(const IndicatorLine &terms, std::size_t n) : m_terms(terms), m_n(n) {}
    void add(std::size_t j)
    {
        take(m_terms[j], 1);
        if (j >= m_n)
            take(m_terms[j - m_n], -1);
    }
    bool complete() const { return m_missing == 0; }
    bool empty() const { return m_nonZero == 0; }
    double sum() const { return m_sum; }

private:
    void take(double term, int sign)
    {
        if (!hasValue(term)) {
            m_missing += sign;
            return;
        }
        m_sum += sign * term;
        if (term != 0)
            m_nonZero += sign;
    }
    const IndicatorLine &m_terms;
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
    IndicatorLine arUp(count, kNoValue);
    IndicatorLine arDown(count, kNoValue);
    IndicatorLine brUp(count, kNoValue);
    IndicatorLine brDown(count, kNoValue);
    for (std::size_t k = 0; k < count; ++k) {
        arUp[k] = positivePart(highs[k] - opens[k]);
        arDown[k] = positivePart(opens[k] - lows[k]);
        if (k > 0) {
            brUp[k] = positivePart(highs[k] - closes[k - 1]);
            brDown[k] = positivePart(closes[k - 1] - lows[k]);
        }
    }
    WindowSum sums[4]{WindowSum(arUp, kWindow), WindowSum(arDown, kWindow), WindowSum(brUp, kWindow),
                      WindowSum(brDown, kWindow)};
    const auto ratio = [](const WindowSum &up, const WindowSum &down) {
        return down.empty() ? 100.0 : 100 * up.sum() / down.sum();
    };
    for (std::size_t j = 0; j < count; ++j) {
        for (WindowSum &sum : sums)
            sum.add(j);
        if (j < kWindow)
            continue;
        if (sums[0].complete() && sums[1].complete())
            result.ar[j] = ratio(sums[0], sums[1]);
        if (sums[2].complete() && sums[3].complete())
            result.br[j] = ratio(sums[2], sums[3]);
    }
    return result;
}

IndicatorLine computeAo(const IndicatorLine &highs, const IndicatorLine &lows)
{
    const std::size_t count = shortestLength(highs, lows);
    IndicatorLine medians(count);
    for (std::size_t j = 0; j < count; ++j)
        medians[j] = (highs[j] + lows[j]) / 2;
    const IndicatorLine fast = computeSma(medians, 5);
    const IndicatorLine slow = computeSma(medians, 34);
    IndicatorLine ao(count, kNoValue);
    for (std::size_t j = 0; j < count; ++j) {
        if (hasValue(fast[j]) && hasValue(slow[j]))
            ao[j] = fast[j] - slow[j];
    }
    return ao;
}

MacdSeries computeMacd(const IndicatorLine &closes)
{
    const IndicatorLine fast = computeEma(closes, 10);
    const IndicatorLine slow = computeEma(closes, 22);
    const std::size_t count = closes.size();
    MacdSeries result{.dif = IndicatorLine(count, kNoValue),
                      .dea = IndicatorLine(count, kNoValue),
                      .bar = IndicatorLine(count, kNoValue)};
    std::vector<std::size_t> at;
    IndicatorLine compact;
    at.reserve(count);
    compact.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (hasValue(fast[i]) && hasValue(slow[i])) {
            result.dif[i] = fast[i] - slow[i];
            at.push_back(i);
            compact.push_back(result.dif[i]);
        }
    }
    const IndicatorLine signal = computeEma(compact, 8);
    for (std::size_t k = 0; k < at.size(); ++k) {
        const std::size_t i = at[k];
        result.dea[i] = signal[k];
        if (hasValue(signal[k]))
            result.bar[i] = result.dif[i] - signal[k];
    }
    return result;
}

} // namespace vantorel
