#pragma once

#include <QList>

namespace vantorel::standin {

// Statistics of the absolute per-candle moves, in percent, rounded to four decimals.
struct ThresholdGuidance
{
    int samples = 0;
    double priceMedianPct = 0;
    double priceP80Pct = 0;
    double oiMedianPct = 0;
    double oiP80Pct = 0;
};

// The nearest-rank percentile: the smallest value with at least `fraction` of the values at or
// below it (rank ceil(fraction * n), 1-based). 0 for no values.
double nearestRankPercentile(QList<double> values, double fraction);

// From the moves of each candle (signed percentages; their sizes count).
ThresholdGuidance thresholdGuidance(const QList<double> &priceMovesPct, const QList<double> &oiMovesPct);

} // namespace vantorel::standin
