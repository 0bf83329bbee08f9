#pragma once

#include <array>

#include "chart/indicators/indicator_results.h"

namespace vantorel {

// The sub-panels' computations over the whole loaded history. Inputs over several series work
// on the shortest of them; NaN is "no value" on the way in and on the way out.

// Wilder's RSI. A missing value stays none and restarts the warm-up: the next value is a new
// first value, and the next RSI stands n values after it.
IndicatorLine computeRsi(const IndicatorLine &values, int n);
// computeRsi of three periods, computed together.
IndicatorRibbon computeRsiRibbon(const IndicatorLine &values, const std::array<int, 3> &periods);
// Mean of the n values ending at each index, none while any of them is none.
IndicatorLine smaOfNullable(const IndicatorLine &values, int n);
// StochRSI(14, 14, 3, 3): raw from index 27, K from 29, D from 31 without gaps.
StochRsiSeries computeStochRsi(const IndicatorLine &closes);
// KDJ(9, 3, 3), K and D starting at 50; none before index 8.
KdjSeries computeKdj(const IndicatorLine &highs, const IndicatorLine &lows, const IndicatorLine &closes);

// DMI(14, 14): +DI and -DI from index 14, ADX from 27 without gaps.
DmiSeries computeDmi(const IndicatorLine &highs, const IndicatorLine &lows, const IndicatorLine &closes);
// The volume panel's MA(5) and MA(10) of the volumes, in one pass: computeSma of each.
std::array<IndicatorLine, 2> computeVolumeAverages(const IndicatorLine &volumes);
// On-balance volume from 0 at the first candle; a missing close or volume leaves it unchanged.
IndicatorLine computeObv(const IndicatorLine &closes, const IndicatorLine &volumes);
// The 30-candle average of OBV (nones read as 0), from index 29.
IndicatorLine computeMaObv(const IndicatorLine &obv);
// BRAR(26): first value on the 27th candle.
BrarSeries computeBrar(const IndicatorLine &opens, const IndicatorLine &highs, const IndicatorLine &lows,
                       const IndicatorLine &closes);
// Awesome Oscillator: SMA 5 minus SMA 34 of the median price, from index 33.
IndicatorLine computeAo(const IndicatorLine &highs, const IndicatorLine &lows);

// MACD(10, 22, 8): DIF from index 21, DEA and the (undoubled) bar from index 28.
MacdSeries computeMacd(const IndicatorLine &closes);

} // namespace vantorel
