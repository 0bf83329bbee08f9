#include "chart/indicators/indicator_primitives.h"

#include <algorithm>

namespace vantorel {
namespace {
// An average seeded with the mean of its first n inputs and then moved by step(previous, input)
// for every later input. Missing inputs are skipped, as if that candle were not there.
template<class Step>
IndicatorLine seededAverage(const IndicatorLine &inputs, int n, Step step)
{
    IndicatorLine result(inputs.size(), kNoValue);
    if (n < 1)
        return result;
    double average = 0;
    int seen = 0;
    for (std::size_t j = 0; j < inputs.size(); ++j) {
        const double input = inputs[j];
        if (!hasValue(input))
            continue;
        ++seen;
        if (seen < n) {
            average += input;
            continue;
        }
        average = seen == n ? (average + input) / n : step(average, input);
        result[j] = average;
    }
    return result;
}
} // namespace

IndicatorLine computeSma(const IndicatorLine &values, int n)
{
    IndicatorLine result(values.size(), kNoValue);
    if (n < 1)
        return result;
    const auto window = std::size_t(n);
    double sum = 0;
    std::size_t missing = 0;
    for (std::size_t j = 0; j < values.size(); ++j) {
        if (hasValue(values[j]))
            sum += values[j];
        else
            ++missing;
        if (j >= window) {
            if (hasValue(values[j - window]))
                sum -= values[j - window];
            else
                --missing;
        }
        if (j + 1 >= window && missing == 0)
            result[j] = sum / n;
    }
    return result;
}

IndicatorLine computeEma(const IndicatorLine &values, int n)
{
    const double a = 2.0 / (double(n) + 1);
    return seededAverage(values, n, [a](double ema, double value) { return value * a + ema * (1 - a); });
}

IndicatorLine computeWilderRma(const IndicatorLine &values, int n)
{
    return seededAverage(values, n, [n](double average, double value) { return (average * (n - 1) + value) / n; });
}

double trueRangeAt(const IndicatorLine &highs, const IndicatorLine &lows, const IndicatorLine &closes,
                   std::size_t i)
{
    const double high = highs[i];
    const double low = lows[i];
    if (!hasValue(high) || !hasValue(low))
        return kNoValue;
    if (i == 0)
        return high - low;
    const double previousClose = closes[i - 1];
    if (!hasValue(previousClose))
        return kNoValue;
    return std::max({high - low, std::abs(high - previousClose), std::abs(low - previousClose)});
}

IndicatorLine computeWilderAtr(const IndicatorLine &highs, const IndicatorLine &lows, const IndicatorLine &closes,
                               int period)
{
    const std::size_t count = std::min({highs.size(), lows.size(), closes.size()});
    IndicatorLine ranges(count);
    for (std::size_t i = 0; i < count; ++i)
        ranges[i] = trueRangeAt(highs, lows, closes, i);
    return computeWilderRma(ranges, period);
}

} // namespace vantorel
