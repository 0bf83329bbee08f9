#pragma once

#include <cstddef>

#include "chart/indicators/indicator_results.h"

namespace vantorel {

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

// Exponential moving average with a = 2 / (n + 1), seeded at the n-th value with the mean of
// the first n. Missing values are passed over: none at their index, the average carries on.
IndicatorLine computeEma(const IndicatorLine &values, int n);

// Wilder's smoothing over the values that exist: nones are passed over and count for nothing.
// The n-th value gets the mean of the first n, each later one (average * (n - 1) + value) / n.
IndicatorLine computeWilderRma(const IndicatorLine &values, int n);

// True range of candle i (i below the shortest length): high - low for the first candle, else
// the largest of high - low, |high - previous close| and |low - previous close|. None when one
// of those inputs is missing.
double trueRangeAt(const IndicatorLine &highs, const IndicatorLine &lows, const IndicatorLine &closes,
                   std::size_t i);

// Wilder's average of the true range, seeded with the mean of the first period ranges; as long
// as the shortest input. Candles without a true range are passed over.
IndicatorLine computeWilderAtr(const IndicatorLine &highs, const IndicatorLine &lows, const IndicatorLine &closes,
                               int period = 14);

} // namespace vantorel
