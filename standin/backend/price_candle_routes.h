#pragma once

namespace vantorel::standin {

class RouteTable;
class SyntheticMarket;
struct BackendContext;

// GET "/dashboard/price-candles" over the stand-in market, the same candles the exchange routes
// serve. Query: "limit" (default 120, 1..1500), "symbol" (display or exchange form, default
// "BTC/USDT"), "timeframe" (one the backend serves; otherwise its own "15m"), "before_time_ms"
// (only rows opening before it) and "timezone" (of the "timestamp" texts, UTC when unknown).
// Answer: {"symbol", "timeframe", "available_symbols", "available_timeframes", "data",
// "last_updated", "has_more_history"}; the backend serves no timeframe below 15 minutes.
void registerPriceCandleRoutes(RouteTable &routes, const BackendContext &context, SyntheticMarket &market);

} // namespace vantorel::standin
