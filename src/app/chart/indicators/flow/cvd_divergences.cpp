/*
 * Finds places where price and CVD disagree between two neighbouring swings of the same side.
 * detectCvdDivergences runs the search once over the lows and once over the highs, then orders the
 * joint result by its later swing. divergenceAt depends on that order when it looks up the entry
 * for a readout candle. Swings come from isSwingPoint, and a pair must also pass distance, price
 * and CVD size limits before it is kept.
 */
#include "chart/indicators/flow/cvd_divergences.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vantorel {
namespace {

constexpr int kMinSwingDistance = 5;
constexpr int kMaxSwingDistance = 60;
constexpr double kMinPriceAtr = 0.3;
constexpr int kCvdRangeLookBack = 100;
constexpr double kMinCvdShare = 0.1;

} // namespace

bool isSwingPoint(const std::vector<double> &price, int j, bool bullish)
{
    const int n = static_cast<int>(price.size());
    if (j < 0 || j >= n)
        return false;
    const double at = price[static_cast<std::size_t>(j)];
    // The window is cut off at the ends of the data, so a candle near an edge is compared with
    // fewer neighbours.
    for (int k = std::max(0, j - kSwingHalfWidth); k <= std::min(n - 1, j + kSwingHalfWidth); ++k) {
        if (k == j)
            continue;
        const double other = price[static_cast<std::size_t>(k)];
        if (bullish ? other < at : other > at)
            return false;
        // Of the lows 3, 2, 2, 3 only the first 2 is a swing, as the second finds an equal value
        // before it.
        if (other == at && k < j)
            return false;
    }
    return true;
}

void findCvdDivergences(const std::vector<double> &price, bool bullish, const std::vector<double> &highs,
                        const std::vector<double> &lows, const std::vector<double> &cvd,
                        const std::vector<double> &atr, std::vector<CvdDivergence> &out)
{
    const int count = static_cast<int>(std::min({highs.size(), lows.size(), cvd.size()}));
    std::optional<int> previous;
    // Starting and stopping five candles from the ends gives each swing its full window: with 20
    // candles, j runs from 5 to 14.
    for (int j = kSwingHalfWidth; j < count - kSwingHalfWidth; ++j) {
        const auto at = static_cast<std::size_t>(j);
        // A swing without CVD is passed over entirely and does not replace the previous one.
        if (std::isnan(cvd[at]) || !isSwingPoint(price, j, bullish))
            continue;
        if (previous && j - *previous >= kMinSwingDistance && j - *previous <= kMaxSwingDistance) {
            const auto before = static_cast<std::size_t>(*previous);
            const bool priceMoved = bullish ? price[at] < price[before] : price[at] > price[before];
            const bool cvdMoved = bullish ? cvd[at] > cvd[before] : cvd[at] < cvd[before];
            if (priceMoved && cvdMoved && at < atr.size()) {
                // NaN comparisons fail, so "at least" is written as "not below" to let a NaN pass.
                const double priceStep = std::abs(price[at] - price[before]);
                // With an ATR of 10 the two swing prices must differ by at least 3.
                if (!(priceStep < kMinPriceAtr * atr[at])) {
                    double lo = std::numeric_limits<double>::infinity();
                    double hi = -std::numeric_limits<double>::infinity();
                    // Looking back 100 candles covers the earlier swing too, which is at most 60
                    // back. If CVD spans 500 in that window, the swings must differ by at least
                    // 50.
                    for (int k = std::max(0, j - kCvdRangeLookBack); k <= j; ++k) {
                        const double c = cvd[static_cast<std::size_t>(k)];
                        if (std::isnan(c))
                            continue;
                        lo = std::min(lo, c);
                        hi = std::max(hi, c);
                    }
                    const double range = hi - lo;
                    const double cvdStep = std::abs(cvd[at] - cvd[before]);
                    if (!(range <= 0) && !(cvdStep < kMinCvdShare * range))
                        out.push_back(CvdDivergence{static_cast<std::size_t>(*previous), static_cast<std::size_t>(j), bullish});
                }
            }
        }
        // The swing becomes the new reference even if its pair was rejected, so only consecutive
        // swings are compared.
        previous = j;
    }
}

std::vector<CvdDivergence> detectCvdDivergences(const std::vector<double> &highs, const std::vector<double> &lows,
                                                const std::vector<double> &cvd, const std::vector<double> &atr)
{
    std::vector<CvdDivergence> out;
    findCvdDivergences(lows, true, highs, lows, cvd, atr, out);
    findCvdDivergences(highs, false, highs, lows, cvd, atr, out);
    // Being stable, the sort leaves a bullish entry ahead of a bearish one with the same toIndex.
    std::stable_sort(out.begin(), out.end(),
                     [](const CvdDivergence &a, const CvdDivergence &b) { return a.toIndex < b.toIndex; });
    return out;
}

std::optional<CvdDivergence> divergenceAt(const std::vector<CvdDivergence> &divergences, int r)
{
    if (r < 0)
        return std::nullopt;
    const auto at = static_cast<std::size_t>(r);
    // Walking from the back makes the latest toIndex win, which needs the sorted list. A
    // divergence from 20 to 32 answers for candles 20 to 37.
    for (auto it = divergences.crbegin(); it != divergences.crend(); ++it) {
        if (it->fromIndex <= at && at <= it->toIndex + kDivergenceReadoutLookAhead)
            return *it;
    }
    return std::nullopt;
}

} // namespace vantorel
