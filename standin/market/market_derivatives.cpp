/*
 * Derives premium, funding, open interest and long shares from a symbol's price history plus
 * seeded noise. Nothing is stored here: each reading is worked out from prices at or before the
 * asked time and from hashes of the walk's seed, so the same question gets the same answer.
 * Funding averages the hourly premium, while the other readings use price returns directly.
 */
#include "market/market_derivatives.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "market/market_random.h"
#include "market/market_symbols.h"
#include "market/symbol_market.h"

namespace vantorel::standin {
namespace {
constexpr qint64 kHourMs = 3600 * 1000;
constexpr double kInterest = 0.0001;
// The long-share draws use kRatio plus the kind, 203 to 205, so kOpenInterest starts clear of them
// at 210.
enum Stream : std::uint64_t { kPremium = 201, kPremiumWobble, kRatio, kOpenInterest = 210 };

double returnOver(SymbolMarket &market, qint64 ms, qint64 spanMs)
{
    // The tick size cancels out in the ratio. priceAt stops at the listing, so a span that reaches
    // further back is shortened, and one wholly before it gives 0.
    return std::log(double(market.priceAt(ms)) / double(market.priceAt(ms - spanMs)));
}

double hourPremium(SymbolMarket &market, qint64 epochHour)
{
    const double lean = 0.15 * returnOver(market, epochHour * kHourMs, 4 * kHourMs);
    const double noise = 0.0003 * normalOf(hashOf(market.walk().seed(), kPremium, std::uint64_t(epochHour)));
    // A rise of 2% in the log price over four hours leans by 0.15 × 0.02 = 0.003, which already
    // reaches the cap.
    return std::clamp(kInterest + lean + noise, -0.003, 0.003);
}

double round8(double value)
{
    return std::round(value * 1e8) / 1e8;
}
} // namespace

double premiumAt(SymbolMarket &market, qint64 ms)
{
    const qint64 minute = ms / 60000;
    const double wobble = 0.00005 * normalOf(hashOf(market.walk().seed(), kPremiumWobble, std::uint64_t(minute)));
    // The wobble is added after the clamp, so the premium at a given minute can pass 0.003
    // slightly.
    return round8(hourPremium(market, ms / kHourMs) + wobble);
}

qint64 fundingIntervalMs(SymbolMarket &market)
{
    const QStringView name(market.spec().name);
    if (name == u"KITEUSDT" || name == u"LUMAUSDT")
        return kHourMs;
    if (name == u"WIFUSDT" || name == u"1000PEPEUSDT" || name == u"NOVAUSDT")
        return 4 * kHourMs;
    return kFundingIntervalMs;
}

double fundingRateAt(SymbolMarket &market, qint64 ms)
{
    const qint64 interval = fundingIntervalMs(market);
    const qint64 firstHour = (ms - ms % interval) / kHourMs;
    double sum = 0;
    for (qint64 hour = firstHour; hour <= ms / kHourMs; ++hour)
        sum += hourPremium(market, hour);
    // The mean covers the hours from the interval's start through the current one. At 10:30 with
    // an 8-hour interval these are hours 8, 9 and 10, so the divisor is 3.
    const double premium = sum / double(ms / kHourMs - firstHour + 1);
    // A premium within 0.0005 of kInterest gives exactly kInterest: 0.0003 becomes 0.0001. Beyond
    // that it is pulled in by 0.0005, so 0.001 becomes 0.0005.
    return round8(premium + std::clamp(kInterest - premium, -0.0005, 0.0005));
}

qint64 nextFundingTime(SymbolMarket &market, qint64 ms)
{
    const qint64 interval = fundingIntervalMs(market);
    return ms - ms % interval + interval;
}

double openInterestAt(SymbolMarket &market, qint64 ms)
{
    const MarketSymbolSpec &spec = market.spec();
    // About a day's turnover is held open.
    const double level = spec.tradesPerMinute * 6e8 / spec.referencePrice;
    // Rounding down to the step keeps the reading constant within each five minutes.
    const qint64 at = ms - ms % kOpenInterestStepMs;
    const double trend = std::tanh(12.0 * returnOver(market, at, 24 * kHourMs));
    const double recent = std::tanh(40.0 * returnOver(market, at, kHourMs));
    const double seed = double(market.walk().seed() % 1000) / 1000.0;
    const double wave = 0.08 * std::sin(double(at) / (5.0 * 24 * kHourMs) * 2 * std::numbers::pi + seed * 2 * std::numbers::pi);
    const double noise = 0.003 * normalOf(hashOf(market.walk().seed(), kOpenInterest, std::uint64_t(at / kOpenInterestStepMs)));
    const double factor = 1.0 + 0.18 * std::abs(trend) + 0.05 * recent + wave + noise;
    const int decimals = std::max(0, spec.quantityDecimals);
    const double unit = std::pow(10.0, decimals);
    return std::round(level * std::max(0.3, factor) * unit) / unit;
}

double longShareAt(SymbolMarket &market, RatioKind kind, qint64 ms)
{
    const double day = returnOver(market, ms, 24 * kHourMs);
    const double noise
        = 0.015 * normalOf(hashOf(market.walk().seed(), kRatio + std::uint64_t(kind), std::uint64_t(ms / 300000)));
    double share = 0.5;
    switch (kind) {
    case RatioKind::GlobalAccounts:
        share = 0.56 - 2.5 * day;
        break; // the crowd buys the dips
    case RatioKind::TopAccounts:
        share = 0.52 + 1.5 * day;
        break;
    case RatioKind::TopPositions:
        share = 0.5 + 2.5 * day;
        break;
    }
    return std::round(std::clamp(share + noise, 0.2, 0.8) * 1e4) / 1e4;
}

} // namespace vantorel::standin
