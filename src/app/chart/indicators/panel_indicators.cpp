#include "chart/indicators/panel_indicators.h"

#include <algorithm>
#include <cmath>

#include "chart/indicators/indicator_primitives.h"

namespace vantorel {
namespace {
std::size_t shortest(const IndicatorLine &a, const IndicatorLine &b)
{
    return std::min(a.size(), b.size());
}

std::size_t shortest(const IndicatorLine &a, const IndicatorLine &b, const IndicatorLine &c)
{
    return std::min({a.size(), b.size(), c.size()});
}

double positivePart(double x)
{
    return std::max(x, 0.0);
}

struct Window
{
    double highest = -INFINITY;
    double lowest = INFINITY;
    bool complete = true;
};

// Highest and lowest of values[end + 1 - n .. end] (highs and lows may be the same line).
Window windowOf(const IndicatorLine &highs, const IndicatorLine &lows, std::size_t end, std::size_t n)
{
    Window w;
    for (std::size_t k = end + 1 - n; k <= end; ++k) {
        if (!hasValue(highs[k]) || !hasValue(lows[k])) {
            w.complete = false;
            return w;
        }
        w.highest = std::max(w.highest, highs[k]);
        w.lowest = std::min(w.lowest, lows[k]);
    }
    return w;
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
    constexpr std::size_t kWindow = 14;
    const IndicatorLine rsi = computeRsi(closes, 14);
    IndicatorLine raw(rsi.size(), kNoValue);
    for (std::size_t j = kWindow - 1; j < rsi.size(); ++j) {
        const Window w = windowOf(rsi, rsi, j, kWindow);
        if (!w.complete)
            continue;
        raw[j] = w.highest == w.lowest ? 50 : (rsi[j] - w.lowest) / (w.highest - w.lowest) * 100;
    }
    StochRsiSeries result;
    result.k = smaOfNullable(raw, 3);
    result.d = smaOfNullable(result.k, 3);
    return result;
}

KdjSeries computeKdj(const IndicatorLine &highs, const IndicatorLine &lows, const IndicatorLine &closes)
{
    constexpr std::size_t kWindow = 9;
    const std::size_t count = shortest(highs, lows, closes);
    KdjSeries result{.k = IndicatorLine(count, kNoValue),
                     .d = IndicatorLine(count, kNoValue),
                     .j = IndicatorLine(count, kNoValue)};
    double k = 50;
    double d = 50;
    for (std::size_t j = kWindow - 1; j < count; ++j) {
        const Window w = windowOf(highs, lows, j, kWindow);
        // A gap leaves the candle empty and K and D where they were, rather than NaN from then on.
        if (!w.complete || !hasValue(closes[j]))
            continue;
        const double rsv = w.highest == w.lowest ? 50 : (closes[j] - w.lowest) / (w.highest - w.lowest) * 100;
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
    const std::size_t count = shortest(highs, lows, closes);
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
    const std::size_t count = shortest(closes, volumes);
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

BrarSeries computeBrar(const IndicatorLine &opens, const IndicatorLine &highs, const IndicatorLine &lows,
                       const IndicatorLine &closes)
{
    constexpr std::size_t kWindow = 26;
    const std::size_t count = std::min(opens.size(), shortest(highs, lows, closes));
    BrarSeries result{.ar = IndicatorLine(count, kNoValue), .br = IndicatorLine(count, kNoValue)};
    const auto ratio = [](double up, double down) { return down == 0 ? 100.0 : 100 * up / down; };
    for (std::size_t j = kWindow; j < count; ++j) {
        double arUp = 0;
        double arDown = 0;
        double brUp = 0;
        double brDown = 0;
        for (std::size_t k = j + 1 - kWindow; k <= j; ++k) {
            arUp += positivePart(highs[k] - opens[k]);
            arDown += positivePart(opens[k] - lows[k]);
            brUp += positivePart(highs[k] - closes[k - 1]);
            brDown += positivePart(closes[k - 1] - lows[k]);
        }
        // std::max passes NaN through, so one missing input leaves the candle empty.
        if (hasValue(arUp + arDown))
            result.ar[j] = ratio(arUp, arDown);
        if (hasValue(brUp + brDown))
            result.br[j] = ratio(brUp, brDown);
    }
    return result;
}

IndicatorLine computeAo(const IndicatorLine &highs, const IndicatorLine &lows)
{
    const std::size_t count = shortest(highs, lows);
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
