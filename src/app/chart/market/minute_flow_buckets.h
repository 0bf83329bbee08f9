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

// What a run of trades adds to one minute and size class.
struct FlowDelta
{
    qint64 minute = 0;
    int sizeClass = 0;
    TradeSizeBucket bucket;
};

// The sums of the trades per minute and size class, ordered by both; made where the trades are
// decoded, so that applying them costs one step per pair rather than per trade.
std::vector<FlowDelta> flowDeltaOf(const QList<AggTrade> &trades);
// Adds the sums as if each trade had been added alone, the version included.
void addFlowDelta(MinuteFlowBuckets &buckets, const std::vector<FlowDelta> &delta);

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
