#pragma once

#include <map>
#include <optional>
#include <utility>
#include <vector>

#include <QList>

#include "chart/market/agg_trade.h"

namespace vantorel {

struct TradeSizeBucket
{
    double buyNotional = 0;  // taker-buy trades
    double sellNotional = 0; // the others
    qint64 count = 0;
};

// Every trade's notional per minute and size class, with the periods that were not observed.
struct MinuteFlowBuckets
{
    // Minute start (epoch ms) to size class to bucket.
    std::map<qint64, std::map<int, TradeSizeBucket>> minutes;
    // Raised by every change; consumers compare it to notice one.
    qint64 version = 0;
    std::optional<qint64> coverageStart; // epoch ms
    QList<std::pair<qint64, qint64>> gaps; // (start ms, end ms), unobserved pauses
};

// Adds the trade's notional to its minute and class; a notional that is not a positive finite
// number is ignored.
void addTradeToBuckets(MinuteFlowBuckets &buckets, const AggTrade &trade);

struct MinuteLargeTrades
{
    qint64 minute = 0; // epoch ms
    double buyNotional = 0;
    double sellNotional = 0;
    qint64 count = 0;
};

// Per minute, ascending, the sums over the size classes of at least minClass.
std::vector<MinuteLargeTrades> minuteLargeTradeStats(const MinuteFlowBuckets &buckets, int minClass);

} // namespace vantorel
