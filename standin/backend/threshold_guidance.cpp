/*
 * Turns two lists of signed percentage moves into the median and 80th percentile of their sizes.
 * Both lists take the same path: signs dropped, nearest-rank value picked, result rounded to four
 * decimals.
 */
#include "backend/threshold_guidance.h"

#include <algorithm>
#include <cmath>

namespace vantorel::standin {
namespace {
double rounded4(double value)
{
    return std::round(value * 10000.0) / 10000.0;
}

QList<double> sizes(const QList<double> &moves)
{
    QList<double> out;
    out.reserve(moves.size());
    for (double move : moves)
        out.append(std::abs(move));
    return out;
}
} // namespace

double nearestRankPercentile(QList<double> values, double fraction)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    // For 5 values and fraction 0.5, ceil(2.5) is rank 3, so index 2. The clamp keeps the rank in
    // the list for fractions of 0 or above 1.
    const qsizetype rank = std::clamp<qsizetype>(qsizetype(std::ceil(fraction * double(values.size()))), 1,
                                                 values.size());
    return values[rank - 1];
}

ThresholdGuidance thresholdGuidance(const QList<double> &priceMovesPct, const QList<double> &oiMovesPct)
{
    const QList<double> price = sizes(priceMovesPct);
    const QList<double> oi = sizes(oiMovesPct);
    // The count is the shorter list's, though each percentile uses its whole list.
    return {int(std::min(price.size(), oi.size())), rounded4(nearestRankPercentile(price, 0.5)),
            rounded4(nearestRankPercentile(price, 0.8)), rounded4(nearestRankPercentile(oi, 0.5)),
            rounded4(nearestRankPercentile(oi, 0.8))};
}

} // namespace vantorel::standin
