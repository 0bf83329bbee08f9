#pragma once

#include <span>

#include <QString>

namespace vantorel::standin {

// One listed perpetual: its scale, how busy and how restless it is, and when it was listed.
struct MarketSymbolSpec
{
    const char16_t *name; // exchange form, "BTCUSDT"
    double referencePrice; // the walk reverts slowly towards it
    int priceDecimals; // tick = 10^-priceDecimals
    int quantityDecimals; // lot = 10^-quantityDecimals
    double tradesPerMinute; // average in a normal hour
    double dailyVolatility; // of the log price in a normal day
    int listedDaysAgo; // 0: listed on kLongListedDay; else days before the start of this week
    bool onSpot; // has a spot market too
};

// The first day (epoch days) of the symbols listed long ago.
constexpr qint64 kLongListedDay = 18262; // 2020-01-01

// The twelve chart symbols first, then the rest; the last few were listed weeks ago.
std::span<const MarketSymbolSpec> marketSymbolSpecs();
const MarketSymbolSpec *findMarketSymbol(const QString &name);

} // namespace vantorel::standin
