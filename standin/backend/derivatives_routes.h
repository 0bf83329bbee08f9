#pragma once

namespace vantorel::standin {

class RouteTable;
class SyntheticMarket;
struct BackendContext;

// GET "/dashboard/price-derivatives" over the stand-in market, signed in only. Query: "symbol"
// (display or exchange form), "timeframe" (a chart timeframe, "1m" to "1w"), "from_ms" and
// "to_ms" (whole numbers, from at most to, at most 1,500 candles apart). Answer: {"symbol",
// "timeframe", "open_interest": [{"time_ms", "value"}], "funding": [{"time_ms", "rate"}]}: of
// the readings (open interest every 5 minutes, funding at each settlement) the last one at or
// before each candle's close and the newest ones, only inside from_ms..to_ms and not after now;
// a few "time_ms" come as numeric text, as the real backend's rows sometimes do. Worked out off
// the event loop, so that a long chart's years of funding hold up no other answer. 401 without
// a valid token, 422 for an unknown symbol, timeframe or window.
void registerDerivativesRoutes(RouteTable &routes, const BackendContext &context, SyntheticMarket &market);

} // namespace vantorel::standin
