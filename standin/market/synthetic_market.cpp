/*
 * Resolves a symbol name to its futures or spot market, building it on first request and keeping
 * it as long as this object lives. Both venues use the same seed and listing-day rule.
 */
#include "market/synthetic_market.h"

namespace vantorel::standin {
namespace {
constexpr qint64 kDayMs = 86400000;
} // namespace

SyntheticMarket::SyntheticMarket(std::uint64_t seed, Clock clock)
    : m_seed(seed)
    , m_clock(std::move(clock))
{
}

qint64 SyntheticMarket::listingDayFor(const MarketSymbolSpec &spec, qint64 nowMs)
{
    if (spec.listedDaysAgo <= 0)
        return kLongListedDay;
    // Epoch day 0 was a Thursday; weeks start on Monday.
    const qint64 today = nowMs / kDayMs;
    // Day 0 gives (0 + 3) % 7 = 3, three days past Monday; day 10, a Sunday, gives 6, so its
    // Monday is day 4.
    const qint64 monday = today - (today + 3) % 7;
    return monday - spec.listedDaysAgo;
}

SymbolMarket *SyntheticMarket::futures(const QString &symbol)
{
    return find(symbol, SymbolWalk::Venue::Futures);
}

SymbolMarket *SyntheticMarket::spot(const QString &symbol)
{
    return find(symbol, SymbolWalk::Venue::Spot);
}

SymbolMarket *SyntheticMarket::find(const QString &symbol, SymbolWalk::Venue venue)
{
    const MarketSymbolSpec *spec = findMarketSymbol(symbol);
    if (!spec || (venue == SymbolWalk::Venue::Spot && !spec->onSpot))
        return nullptr;
    auto &markets = venue == SymbolWalk::Venue::Futures ? m_futures : m_spot;
    const std::u16string key(spec->name);
    auto found = markets.find(key);
    // The clock is read for the listing day just once per market, so a running clock doesn't shift
    // it later.
    if (found == markets.end())
        found
            = markets.emplace(key, std::make_unique<SymbolMarket>(*spec, m_seed, listingDayFor(*spec, nowMs()), venue))
                  .first;
    return found->second.get();
}

} // namespace vantorel::standin
