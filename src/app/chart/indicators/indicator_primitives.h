#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "chart/indicators/indicator_results.h"

namespace vantorel {

// Whether values[from] .. values[to - 1] all exist. Candle columns always do (a field that does
// not read as a number reads as 0), so the computations take a fast path without a test per
// value; a line with a gap goes the general way, value by value.
bool allValues(const IndicatorLine &values, std::size_t from, std::size_t to);
inline bool allValues(const IndicatorLine &values, std::size_t count)
{
    return allValues(values, 0, count);
}
// The index from which every value of the line exists, when all before it are none (the warm-up
// of a line computed from another); none for a line with a gap after its first value.
std::optional<std::size_t> gapFreeFrom(const IndicatorLine &values);

// The length a computation over several inputs works on.
std::size_t shortestLength(const IndicatorLine &a, const IndicatorLine &b);
std::size_t shortestLength(const IndicatorLine &a, const IndicatorLine &b, const IndicatorLine &c);

// Highest high and lowest low of the n candles ending at each index; none before index n - 1 and
// where the window holds a candle without a high or a low. One pass, whatever n is; the same line
// may serve as both.
struct WindowExtremes
{
    IndicatorLine highest;
    IndicatorLine lowest;
};
WindowExtremes slidingExtremes(const IndicatorLine &highs, const IndicatorLine &lows, int n, std::size_t count);

// Simple moving average over n values, none before index n - 1 and for n < 1. A window that
// holds a missing value is none; the windows after it have values again.
IndicatorLine computeSma(const IndicatorLine &values, int n);
// computeSma of each period, in one pass over the values: the averages' chains of additions run
// side by side instead of one after another.
std::vector<IndicatorLine> computeSmas(const IndicatorLine &values, std::span<const int> periods);

// Exponential moving average with a = 2 / (n + 1), seeded at the n-th value with the mean of
// the first n. Missing values are passed over: none at their index, the average carries on.
IndicatorLine computeEma(const IndicatorLine &values, int n);

// Wilder's smoothing over the values that exist: nones are passed over and count for nothing.
// The n-th value gets the mean of the first n, each later one (average * (n - 1) + value) / n.
IndicatorLine computeWilderRma(const IndicatorLine &values, int n);

// True range of candle i (i below the shortest length): high - low for the first candle, else
// the largest of high - low, |high - previous close| and |low - previous close|. None when one
// of those inputs is missing.
inline double trueRangeAt(const IndicatorLine &highs, const IndicatorLine &lows, const IndicatorLine &closes,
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

// trueRangeAt of a candle after the first whose inputs exist: the same comparisons, no tests.
inline double trueRangeOf(double high, double low, double previousClose)
{
    double range = high - low;
    const double up = std::abs(high - previousClose);
    const double down = std::abs(low - previousClose);
    // std::max of a list keeps the first of equal values; so do these.
    range = range < up ? up : range;
    return range < down ? down : range;
}

// Wilder's average of the true range, seeded with the mean of the first period ranges; as long
// as the shortest input. Candles without a true range are passed over.
IndicatorLine computeWilderAtr(const IndicatorLine &highs, const IndicatorLine &lows, const IndicatorLine &closes,
                               int period = 14);

} // namespace vantorel
