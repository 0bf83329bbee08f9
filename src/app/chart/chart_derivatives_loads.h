#pragma once

#include <optional>

#include <QCoroTask>
#include <QString>

#include "chart/market/exchange_market_records.h"

namespace vantorel {

class ChartExchangeLoads;
class ExchangeMarketClient;

// What a ratio-and-basis load asks for.
struct RatioBasisRequest
{
    QString symbol;
    QString timeframe;
    QString period;
    qint64 endMs = 0;
    qint64 startMs = 0;
    bool wantRatios = false;
    bool wantBasis = false;
};

// The perpetual's basis history as a fraction of its index ("basis" / "indexPrice"), asked like
// the ratio histories; none when it failed. A rate limit is raised.
QCoro::Task<std::optional<RatioHistory>> fetchBasisHistory(ExchangeMarketClient &client, QString symbol, QString period,
                                                           qint64 endMs, qint64 startMs);

// The loads the derivatives panels queue. Each clears its loading flag on every path and keeps its
// request key, and stores nothing once the chart is detached.
QCoro::Task<> loadRatioAndBasis(ChartExchangeLoads *loads, RatioBasisRequest request);
QCoro::Task<> loadPremiumIndex(ChartExchangeLoads *loads, QString symbol);
// No request without the signed-in user's token; every failure is quiet.
QCoro::Task<> loadPriceDerivatives(ChartExchangeLoads *loads, QString symbol, QString timeframe, qint64 startMs,
                                   qint64 endMs);

} // namespace vantorel
