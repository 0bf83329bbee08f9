/*
 * Decides what each participation level may do with coins and which of the market's bases it is
 * offered, from the market's symbol specs.
 */
#include "backend/coin_plan.h"

#include "market/market_symbols.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {

CoinPlan coinPlanOf(int vipLevel)
{
    switch (vipLevel) {
    case 1:
        return {.coinLimit = 20, .allowCustomCoin = true, .removalsPerDay = 100};
    case 2:
        return {.coinLimit = 20, .allowCustomCoin = true, .removalsPerDay = 10};
    default:
        // Any level other than 1 and 2 gets the struct's defaults: 5 coins, no custom coin, 3
        // removals.
        return {};
    }
}

QStringList catalogueBases()
{
    QStringList bases;
    // Drops the four-character quote: "BTCUSDT" becomes "BTC".
    for (const MarketSymbolSpec &spec : marketSymbolSpecs())
        bases.append(QString::fromUtf16(spec.name).chopped(4));
    return bases;
}

bool isPlanOnlyBase(const QString &base)
{
    const MarketSymbolSpec *spec = findMarketSymbol(base + u"USDT"_s);
    return spec && spec->listedDaysAgo > 0;
}

QStringList catalogueBasesFor(int vipLevel)
{
    QStringList bases = catalogueBases();
    if (vipLevel == 0)
        bases.removeIf([](const QString &base) { return isPlanOnlyBase(base); });
    return bases;
}

} // namespace vantorel::standin
