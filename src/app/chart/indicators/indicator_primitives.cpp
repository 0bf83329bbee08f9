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

std::size_t shortestLength(const IndicatorLine &a, const IndicatorLine &b)
{
    return std::min(a.size(), b.size());
}

std::size_t shortestLength(const IndicatorLine &a, const IndicatorLine &b, const IndicatorLine &c)
{
    return std::min({a.size(), b.size(), c.size()});
}

namespace {
// Indices whose values only decrease (maximum) or only increase (minimum) from the front: the
// front is the window's extreme. Indices leave at the front as the window moves on.
class MonotonicWindow
{
public:
    explicit MonotonicWindow(std::size_t capacity) { m_indices.reserve(capacity); }
    template<class Before>
    void push(const IndicatorLine &values, std::size_t index, Before keeps)
    {
        while (m_indices.size() > m_head && !keeps(values[m_indices.back()], values[index]))
            m_indices.pop_back();
        m_indices.push_back(index);
    }
    void dropBefore(std::size_t first)
    {
        while (m_indices[m_head] < first)
            ++m_head;
    }
    std::size_t front() const { return m_indices[m_head]; }
    void clear()
    {
        m_indices.clear();
        m_head = 0;
    }

private:
    std::vector<std::size_t> m_indices;
    std::size_t m_head = 0;
};
} // namespace

WindowExtremes slidingExtremes(const IndicatorLine &highs, const IndicatorLine &lows, int n, std::size_t count)
{
    WindowExtremes result{.highest = IndicatorLine(count, kNoValue), .lowest = IndicatorLine(count, kNoValue)};
    if (n < 1)
        return result;
    const auto window = std::size_t(n);
    MonotonicWindow maxima(count);
    MonotonicWindow minima(count);
    // The window is complete once n candles have a high and a low since the last that has not.
    std::size_t complete = 0;
    for (std::size_t j = 0; j < count; ++j) {
        if (!hasValue(highs[j]) || !hasValue(lows[j])) {
            maxima.clear();
            minima.clear();
            complete = 0;
            continue;
        }
        maxima.push(highs, j, [](double kept, double added) { return kept >= added; });
        minima.push(lows, j, [](double kept, double added) { return kept <= added; });
        if (++complete < window)
            continue;
        maxima.dropBefore(j + 1 - window);
        minima.dropBefore(j + 1 - window);
        result.highest[j] = highs[maxima.front()];
        result.lowest[j] = lows[minima.front()];
    }
    return result;
}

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
