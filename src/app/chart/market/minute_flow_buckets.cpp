#include "chart/market/minute_flow_buckets.h"

#include <cmath>

namespace vantorel {
namespace {
constexpr qint64 kMinuteMs = 60'000;
} // namespace

void addTradeToBuckets(MinuteFlowBuckets &buckets, const AggTrade &trade)
{
    const double notional = trade.price * trade.quantity;
    if (!std::isfinite(notional) || !(notional > 0))
        return;
    // Floor to the minute, also for times before the epoch.
    const qint64 remainder = ((trade.time % kMinuteMs) + kMinuteMs) % kMinuteMs;
    TradeSizeBucket &bucket = buckets.minutes[trade.time - remainder][tradeSizeClass(notional)];
    if (trade.isTakerBuy)
        bucket.buyNotional += notional;
    else
        bucket.sellNotional += notional;
    ++bucket.count;
    ++buckets.version;
}

std::vector<MinuteLargeTrades> minuteLargeTradeStats(const MinuteFlowBuckets &buckets, int minClass)
{
    std::vector<MinuteLargeTrades> result;
    result.reserve(buckets.minutes.size());
    for (const auto &[minute, classes] : buckets.minutes) {
        MinuteLargeTrades stats;
        stats.minute = minute;
        for (auto it = classes.lower_bound(minClass); it != classes.end(); ++it) {
            stats.buyNotional += it->second.buyNotional;
            stats.sellNotional += it->second.sellNotional;
            stats.count += it->second.count;
        }
        result.push_back(stats);
    }
    return result;
}

} // namespace vantorel
