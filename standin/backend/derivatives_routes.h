#pragma once

namespace vantorel::standin {

class RouteTable;
class SyntheticMarket;
struct BackendContext;

// GET "/dashboard/price-derivatives" over the stand-in market, signed in only. Query: "symbol"
// (display or exchange form), "timeframe" (a klines interval), "from_ms" and "to_ms" (whole
// numbers, from at most to, at most 1,500 candles apart). Answer: {"symbol", "timeframe",
// "open_interest": [{"time_ms", "value"}] every 5 minutes, "funding": [{"time_ms", "rate"}] at
// each settlement}, only points inside from_ms..to_ms and not after now; a few "time_ms" come as
// numeric text, as the real backend's rows sometimes do. 401 without a valid token, 422 for an
// unknown symbol, timeframe or window.
void registerDerivativesRoutes(RouteTable &routes, const BackendContext &context, SyntheticMarket &market);

} // namespace vantorel::standin
