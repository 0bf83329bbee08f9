/*
 * Serves the spot klines through the shared klinesAnswer, charged to the "spot" budget.
 */
#include "exchange/exchange_routes.h"

#include "exchange/kline_answer.h"
#include "exchange/weighed_route.h"
#include "http/route_table.h"
#include "market/synthetic_market.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {

void registerSpotRoutes(RouteTable &routes, const ExchangeContext &context)
{
    constexpr int kSpotMaxLimit = 1000;
    SyntheticMarket &market = context.market;
    // The handler looks the symbol up in the spot market, with a cap of 1000 rows where futures
    // allow 1500; an unknown one is refused inside klinesAnswer.
    routes.add("GET", u"/api/v3/klines"_s,
               weighedRoute(context.limits, u"spot"_s, spotKlinesWeight, [&market](const HttpRequest &request) {
                   return klinesAnswer(request, market.spot(request.query.queryItemValue(u"symbol"_s)), market.nowMs(),
                                       kSpotMaxLimit);
               }));
}

} // namespace vantorel::standin
