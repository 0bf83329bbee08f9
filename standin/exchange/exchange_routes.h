#pragma once

#include "exchange/exchange_context.h"

namespace vantorel::standin {

class RouteTable;

// The futures exchange's public market data: klines, aggregate trades, ticker prices, the
// premium index, and the long/short ratio and basis histories under "/futures/data/".
void registerFuturesRoutes(RouteTable &routes, const ExchangeContext &context);
void registerFuturesDataRoutes(RouteTable &routes, const ExchangeContext &context);
// The spot exchange's klines.
void registerSpotRoutes(RouteTable &routes, const ExchangeContext &context);
// "/control/exchange/...": used weight, forced 429 and 418 answers, bans, the histories'
// timestamp form, reset.
void registerExchangeControlRoutes(RouteTable &routes, ExchangeLimits &limits, ExchangeSettings &settings);

} // namespace vantorel::standin
