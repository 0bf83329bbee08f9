#pragma once

namespace vantorel::standin {

class RouteTable;
class SyntheticMarket;
struct BackendContext;

// GET "/dashboard/market-forecast/summary" (bearer required): forecast rows for the 30, 60 and
// 240-minute horizons of each listed futures symbol, paged by symbol. Query: "symbol" (display or
// exchange form; "ALL" or none for every symbol; 422 when it is no symbol), "page" (from 1) and
// "page_size" (1..100, default 10). The probabilities come from the stand-in market's closed
// candles: the usual frequencies of a move beyond half a standard deviation, tilted by the last
// three moves.
//
// Fixed research outcomes, so that tests can rely on them: BTCUSDT is PROMISING at every horizon;
// ETHUSDT at 60 and 240 minutes, the 240-minute row under UNFAMILIAR_CONDITIONS; SOLUSDT at 60
// minutes only, with a drift warning. Every other row is NO_EDGE.
void registerForecastRoutes(RouteTable &routes, const BackendContext &context, SyntheticMarket &market);

} // namespace vantorel::standin
