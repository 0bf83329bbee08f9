#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>

#include <QString>

#include "market/symbol_market.h"

namespace vantorel::standin {

// The whole stand-in market: one seed, every symbol made the first time it is asked for. Its
// clock is the wall clock unless a fixed time is given, which keeps every answer the same.
class SyntheticMarket final
{
public:
    using Clock = std::function<qint64()>;

    SyntheticMarket(std::uint64_t seed, Clock clock);

    qint64 nowMs() const { return m_clock(); }
    std::uint64_t seed() const { return m_seed; }
    // None for a symbol that is not listed (on spot: not listed there).
    SymbolMarket *futures(const QString &symbol);
    SymbolMarket *spot(const QString &symbol);

    // The listing day of the symbol: fixed for old ones, weeks before this week for new ones.
    static qint64 listingDayFor(const MarketSymbolSpec &spec, qint64 nowMs);

private:
    SymbolMarket *find(const QString &symbol, SymbolWalk::Venue venue);

    std::uint64_t m_seed;
    Clock m_clock;
    std::unordered_map<std::u16string, std::unique_ptr<SymbolMarket>> m_futures;
    std::unordered_map<std::u16string, std::unique_ptr<SymbolMarket>> m_spot;
};

} // namespace vantorel::standin
