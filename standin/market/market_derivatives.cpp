#include "market/market_derivatives.h"

#include <algorithm>
#include <cmath>

#include "market/market_random.h"
#include "market/symbol_market.h"

namespace vantorel::standin {
namespace {
constexpr qint64 kHourMs = 3600 * 1000;
constexpr double kInterest = 0.0001;
enum Stream : std::uint64_t { kPremium = 201, kPremiumWobble, kRatio };

double returnOver(SymbolMarket &market, qint64 ms, qint64 spanMs)
{
    return std::log(double(market.priceAt(ms)) / double(market.priceAt(ms - spanMs)));
}

double hourPremium(SymbolMarket &market, qint64 epochHour)
{
    const double lean = 0.15 * returnOver(market, epochHour * kHourMs, 4 * kHourMs);
    const double noise = 0.0003 * normalOf(hashOf(market.walk().seed(), kPremium, std::uint64_t(epochHour)));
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
    return round8(hourPremium(market, ms / kHourMs) + wobble);
}

double fundingRateAt(SymbolMarket &market, qint64 ms)
{
    const qint64 firstHour = (ms - ms % kFundingIntervalMs) / kHourMs;
    double sum = 0;
    for (qint64 hour = firstHour; hour <= ms / kHourMs; ++hour)
        sum += hourPremium(market, hour);
    const double premium = sum / double(ms / kHourMs - firstHour + 1);
    return round8(premium + std::clamp(kInterest - premium, -0.0005, 0.0005));
}

qint64 nextFundingTime(qint64 ms)
{
    return ms - ms % kFundingIntervalMs + kFundingIntervalMs;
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
