#include "chart/indicators/indicator_primitives.h"

#include <algorithm>

#include "chart/indicators/running_averages.h"

namespace vantorel {
namespace {
template<class Running>
IndicatorLine seededAverage(const IndicatorLine &inputs, Running running)
{
    IndicatorLine result(inputs.size());
    for (std::size_t j = 0; j < inputs.size(); ++j)
        result[j] = running.push(inputs[j]);
    return result;
}
} // namespace

std::size_t shortestLength(const IndicatorLine &a, const IndicatorLine &b)
{
    return std::min(a.size(), b.size());
}

std::size_t shortestLength(const IndicatorLine &a, const IndicatorLine &b, const IndicatorLine &c)
{
    return std::min({a.size(), b.size(), c.size()});
}

WindowExtremes slidingExtremes(const IndicatorLine &highs, const IndicatorLine &lows, int n, std::size_t count)
{
    WindowExtremes result{.highest = IndicatorLine(count, kNoValue), .lowest = IndicatorLine(count, kNoValue)};
    if (n < 1)
        return result;
    slideExtremes(highs, lows, n, count, [&result](std::size_t j, double highest, double lowest) {
        result.highest[j] = highest;
        result.lowest[j] = lowest;
    });
    return result;
}

IndicatorLine computeSma(const IndicatorLine &values, int n)
{
    IndicatorLine result(values.size(), kNoValue);
    if (n < 1)
        return result;
    const auto window = std::size_t(n);
    RunningSma sma(n);
    for (std::size_t j = 0; j < values.size(); ++j)
        result[j] = sma.step(j, values[j], j >= window ? values[j - window] : 0);
    return result;
}

IndicatorLine computeEma(const IndicatorLine &values, int n)
{
    return seededAverage(values, runningEma(n));
}

IndicatorLine computeWilderRma(const IndicatorLine &values, int n)
{
    return seededAverage(values, runningWilder(n));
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
    IndicatorLine atr(count);
    auto average = runningWilder(period);
    for (std::size_t i = 0; i < count; ++i)
        atr[i] = average.push(trueRangeAt(highs, lows, closes, i));
    return atr;
}

} // namespace vantorel
