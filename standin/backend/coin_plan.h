#pragma once

#include <QString>
#include <QStringList>

namespace vantorel::standin {

// What a participation level allows in the coin list: 0 standard, 1 premium, 2 free.
struct CoinPlan
{
    int coinLimit = 5;
    bool allowCustomCoin = false;
    int removalsPerDay = 3; // within any rolling 24 hours
};

CoinPlan coinPlanOf(int vipLevel);

// The bases of the market's perpetuals ("BTC"), in the market's order. The ones listed only
// weeks ago are for the paying plans.
QStringList catalogueBases();
bool isPlanOnlyBase(const QString &base);
// The catalogue offered at this level: the market's bases, without the plan-only ones for the
// standard plan.
QStringList catalogueBasesFor(int vipLevel);

// How long a new coin's recent history takes to fill.
constexpr qint64 kHistoryFillingSeconds = 120;

} // namespace vantorel::standin
