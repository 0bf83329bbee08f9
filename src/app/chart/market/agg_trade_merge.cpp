#include "chart/market/agg_trade_merge.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace vantorel {

std::deque<AggTrade> mergeAggTrades(const QList<AggTrade> &backfilled, const std::deque<AggTrade> &kept,
                                    std::size_t cap)
{
    std::vector<AggTrade> merged;
    merged.reserve(std::size_t(backfilled.size()) + kept.size());
    std::unordered_map<qint64, std::size_t> slotOfId;
    slotOfId.reserve(merged.capacity());
    const auto add = [&](const AggTrade &trade) {
        if (!trade.id) {
            merged.push_back(trade);
            return;
        }
        const auto [slot, isNew] = slotOfId.try_emplace(*trade.id, merged.size());
        if (isNew)
            merged.push_back(trade);
        else
            merged[slot->second] = trade;
    };
    for (const AggTrade &trade : backfilled)
        add(trade);
    for (const AggTrade &trade : kept)
        add(trade);
    std::stable_sort(merged.begin(), merged.end(), [](const AggTrade &a, const AggTrade &b) {
        return a.time != b.time ? a.time < b.time : a.id.value_or(-1) < b.id.value_or(-1);
    });
    const std::size_t skip = merged.size() > cap ? merged.size() - cap : 0;
    return std::deque<AggTrade>(merged.begin() + std::ptrdiff_t(skip), merged.end());
}

} // namespace vantorel
