#pragma once

#include <QtGlobal>

namespace vantorel::standin {

class SymbolMarket;

// Readings of the perpetual that follow its prices: the premium over the index leans with the
// last hours' move, funding follows the premium, and the long shares lean with the last day.
enum class RatioKind { GlobalAccounts, TopAccounts, TopPositions };

constexpr qint64 kFundingIntervalMs = 8 * 3600 * 1000;
// Open interest is sampled this often.
constexpr qint64 kOpenInterestStepMs = 5 * 60 * 1000;

// How often the perpetual settles funding: 8 hours, 4 or 1 for a few restless symbols.
qint64 fundingIntervalMs(SymbolMarket &market);
// The perpetual's premium over its index at ms, a fraction.
double premiumAt(SymbolMarket &market, qint64 ms);
// The funding rate of the interval that holds ms, as it stands at ms.
double fundingRateAt(SymbolMarket &market, qint64 ms);
qint64 nextFundingTime(SymbolMarket &market, qint64 ms);
// Open interest in contracts at ms: it builds up while the price trends and drains while it
// chops, around a level set by how busy the symbol is.
double openInterestAt(SymbolMarket &market, qint64 ms);
// The share of longs, between 0.2 and 0.8, rounded to four decimals.
double longShareAt(SymbolMarket &market, RatioKind kind, qint64 ms);

} // namespace vantorel::standin
