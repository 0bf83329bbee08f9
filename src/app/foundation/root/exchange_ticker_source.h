#pragma once

#include "alerts/price_ticker_source.h"
#include "chart/market/exchange_market_client.h"

namespace vantorel {

// The alert monitor's price reader over an exchange client of its own: the all-symbol ticker,
// with the exchange's rate limit turned into the wait it names.
TickerSource exchangeTickerSource(ExchangeMarketClient::Options options = ExchangeMarketClient::defaultOptions());

} // namespace vantorel
