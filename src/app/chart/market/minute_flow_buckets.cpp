/*
 * Sums the notional of trades per minute and size class, either straight into the buckets or first
 * into a compact delta. flowDeltaOf touches no buckets, so it can run apart from their owner;
 * addFlowDelta then merges its output and gains from the ascending order that walking a std::map
 * gives. Both routes use the same filter and raise the version by one per counted trade.
 * minuteLargeTradeStats reads the sums back.
 */
#include "chart/market/minute_flow_buckets.h"

#include <cmath>
#include <iterator>
#include <map>

namespace vantorel {
namespace {
constexpr qint64 kMinuteMs = 60'000;

// Floor to the minute, also for times before the epoch.
qint64 minuteOf(qint64 time)
{
    // The remainder of a negative time is negative, so it is first shifted into 0 to 59,999: -1
    // gives 59,999 and lands on -60,000, where a plain division would round up to 0.
    return time - ((time % kMinuteMs) + kMinuteMs) % kMinuteMs;
}

void addTo(TradeSizeBucket &bucket, const AggTrade &trade, double notional)
{
    if (trade.isTakerBuy)
        bucket.buyNotional += notional;
    else
        bucket.sellNotional += notional;
    ++bucket.count;
}

bool countsAsTrade(double notional)
{
    // The sign test alone would let an infinite notional through, and one such trade would spoil
    // its bucket's sum for good.
    return std::isfinite(notional) && notional > 0;
}
} // namespace

void addTradeToBuckets(MinuteFlowBuckets &buckets, const AggTrade &trade)
{
    const double notional = trade.price * trade.quantity;
    if (!countsAsTrade(notional))
        return;
    addTo(buckets.minutes[minuteOf(trade.time)][tradeSizeClass(notional)], trade, notional);
    ++buckets.version;
}

std::vector<FlowDelta> flowDeltaOf(const QList<AggTrade> &trades)
{
    std::map<std::pair<qint64, int>, TradeSizeBucket> sums;
    for (const AggTrade &trade : trades) {
        const double notional = trade.price * trade.quantity;
        if (countsAsTrade(notional))
            addTo(sums[{minuteOf(trade.time), tradeSizeClass(notional)}], trade, notional);
    }
    std::vector<FlowDelta> delta;
    delta.reserve(sums.size());
    for (const auto &[key, bucket] : sums)
        delta.push_back(FlowDelta{.minute = key.first, .sizeClass = key.second, .bucket = bucket});
    return delta;
}

void addFlowDelta(MinuteFlowBuckets &buckets, const std::vector<FlowDelta> &delta)
{
    // The sums come ordered by minute and class: each minute is looked up once, usually the newest
    // at the map's end, and each class from just after the one before it.
    auto &minutes = buckets.minutes;
    // end() stands for "no minute yet", so the first entry always takes the lookup below.
    auto minute = minutes.end();
    std::map<int, TradeSizeBucket>::iterator after;
    for (const FlowDelta &entry : delta) {
        if (minute == minutes.end() || minute->first != entry.minute) {
            minute = !minutes.empty() && std::prev(minutes.end())->first == entry.minute
                         ? std::prev(minutes.end())
                         : minutes.try_emplace(minutes.end(), entry.minute);
            // The hint points into one minute's map, so it starts over whenever the minute
            // changes.
            after = minute->second.begin();
        }
        const auto sizeClass = minute->second.try_emplace(after, entry.sizeClass);
        after = std::next(sizeClass);
        TradeSizeBucket &bucket = sizeClass->second;
        bucket.buyNotional += entry.bucket.buyNotional;
        bucket.sellNotional += entry.bucket.sellNotional;
        bucket.count += entry.bucket.count;
        // A bucket of three trades raises the version by three, just as three single adds would.
        buckets.version += entry.bucket.count;
    }
}

std::vector<MinuteLargeTrades> minuteLargeTradeStats(const MinuteFlowBuckets &buckets, int minClass)
{
    std::vector<MinuteLargeTrades> result;
    result.reserve(buckets.minutes.size());
    for (const auto &[minute, classes] : buckets.minutes) {
        MinuteLargeTrades stats;
        stats.minute = minute;
        // Smaller classes are skipped in one step; a minute with none left still gets its row,
        // with zeros.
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
