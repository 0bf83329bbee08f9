#pragma once

#include <optional>
#include <vector>

#include <QHash>

#include "market/symbol_walk.h"

namespace vantorel::standin {

// What one symbol's market holds at a given moment: nothing after `nowMs` exists yet, and the
// minute that holds it is made of the trades so far.
class SymbolMarket final
{
public:
    SymbolMarket(const MarketSymbolSpec &spec, std::uint64_t seed, qint64 listingDay, SymbolWalk::Venue venue);

    const MarketSymbolSpec &spec() const { return m_walk.spec(); }
    const SymbolWalk &walk() const { return m_walk; }
    qint64 listedAtMs() const;

    // The candle of [openMs, openMs + intervalMs), both whole minutes; a candle that holds the
    // listing starts with it. None when it ends by the listing or opens after nowMs.
    std::optional<MarketCandle> candle(qint64 openMs, qint64 intervalMs, qint64 nowMs);

    // Makes the hours of the whole days in [fromMs, toMs) that are over by nowMs and not kept
    // yet, on several threads when there are many: a weekly or monthly page reaches back years.
    void prepareHours(qint64 fromMs, qint64 toMs, qint64 nowMs);

    // The newest trade at or before nowMs.
    MarketTrade lastTrade(qint64 nowMs);
    // Trades from the id on (inclusive), oldest first, none after nowMs.
    std::vector<MarketTrade> tradesFrom(qint64 fromId, int limit, qint64 nowMs);
    // Trades in [startMs, endMs], oldest first, none after nowMs.
    std::vector<MarketTrade> tradesBetween(qint64 startMs, qint64 endMs, int limit, qint64 nowMs);
    // Price in ticks of the last trade at or before ms (not before the listing).
    qint64 priceAt(qint64 ms);
    // The minute's forced liquidations, at most one a second, none after nowMs.
    std::vector<MarketLiquidation> liquidations(qint64 epochMinute, qint64 nowMs);

private:
    MarketCandle minuteCandle(qint64 epochMinute, qint64 nowMs);
    MarketCandle hourCandle(qint64 epochHour);

    static constexpr int kHourCacheLimit = 200000;
    SymbolWalk m_walk;
    QHash<qint64, MarketCandle> m_hours; // complete hours only
};

} // namespace vantorel::standin
