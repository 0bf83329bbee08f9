#pragma once

#include <optional>
#include <vector>

#include "chart/indicators/indicator_results.h"

namespace vantorel {

// CvdDivergence: a price swing and an earlier one of the same side whose CVD moved the other way,
// bullish for a lower low with a higher CVD, bearish for a higher high with a lower CVD.
inline bool operator==(const CvdDivergence &a, const CvdDivergence &b)
{
    return a.fromIndex == b.fromIndex && a.toIndex == b.toIndex && a.bullish == b.bullish;
}

// Candles on each side that a swing must beat, and the look-ahead of the readout.
inline constexpr int kSwingHalfWidth = 5;
inline constexpr int kDivergenceReadoutLookAhead = 5;

// Whether j is a swing low (bullish) or high of price: no candle within 5 on either side is
// lower (higher), and none before it is equal, so of a run of equal values only the first counts.
bool isSwingPoint(const std::vector<double> &price, int j, bool bullish);

// One side's search (price is the lows for the bullish side, the highs for the bearish one),
// appending to out.
void findCvdDivergences(const std::vector<double> &price, bool bullish, const std::vector<double> &highs,
                        const std::vector<double> &lows, const std::vector<double> &cvd,
                        const std::vector<double> &atr, std::vector<CvdDivergence> &out);

// Both sides, sorted by toIndex.
std::vector<CvdDivergence> detectCvdDivergences(const std::vector<double> &highs, const std::vector<double> &lows,
                                                const std::vector<double> &cvd, const std::vector<double> &atr);

// The divergence the readout candle r falls in (fromIndex ≤ r ≤ toIndex + 5); of several, the one
// with the latest toIndex.
std::optional<CvdDivergence> divergenceAt(const std::vector<CvdDivergence> &divergences, int r);

} // namespace vantorel
