/*
 * Merges two trade lists through a map from id to position in the result, where a later trade with
 * the same id overwrites the earlier one in place. Sorting and cutting come last, because moving
 * any element would make the stored positions wrong.
 */
#include "chart/market/agg_trade_merge.h"

#include <algorithm>
#include <unordered_map>

namespace vantorel {

QList<AggTrade> mergeAggTrades(const QList<AggTrade> &backfilled, const AggTradeWindow &kept, std::size_t cap)
{
    QList<AggTrade> merged;
    merged.reserve(backfilled.size() + qsizetype(kept.size()));
    std::unordered_map<qint64, std::size_t> slotOfId;
    slotOfId.reserve(std::size_t(merged.capacity()));
    const auto add = [&](const AggTrade &trade) {
        if (!trade.id) {
            merged.push_back(trade);
            return;
        }
        const auto [slot, isNew] = slotOfId.try_emplace(*trade.id, std::size_t(merged.size()));
        if (isNew)
            merged.push_back(trade);
        else
            merged[qsizetype(slot->second)] = trade;
    };
    for (const AggTrade &trade : backfilled)
        add(trade);
    for (const AggTrade &trade : kept)
        add(trade);
    // A missing id compares as -1, ahead of real ids at the same time; the stable sort keeps
    // several such trades in input order.
    std::stable_sort(merged.begin(), merged.end(), [](const AggTrade &a, const AggTrade &b) {
        return a.time != b.time ? a.time < b.time : a.id.value_or(-1) < b.id.value_or(-1);
    });
    // The oldest are in front: with a cap of 50,000 and 50,300 merged, the first 300 go.
    if (std::size_t(merged.size()) > cap)
        merged.remove(0, merged.size() - qsizetype(cap));
    return merged;
}

} // namespace vantorel
