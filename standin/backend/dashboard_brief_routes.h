#pragma once

#include <memory>

namespace vantorel::standin {

class RouteTable;
class SyntheticMarket;
struct AlertFeedState;
struct BackendContext;

// What the control listener may change about the brief's answers.
struct DashboardBriefState
{
    bool stale = false; // coin status readings older than their timeframe allows: no sides
};

// The Market Brief's reads over the market, for the caller's own coins (the coin table); every
// route needs a bearer token:
// - GET "/dashboard/market-pulse?window_minutes=&timezone=": {"timeframes" (by plan level),
//   "last_updated", "window_minutes", "combined_heatmap": one row per coin and timeframe with
//   "symbol", "timeframe" and a "scanner_trend" written in mixed case}.
// - GET "/dashboard/coin-status?timeframe=15m|1h|4h&timezone=" (1h when missing, 422 for another):
//   {"computed_at", "timeframe", "stale", "summary_top_limit" (the display setting), "data": one
//   row per coin with "symbol", "last_price" and "sides": the six panel ids whose simple market
//   rule says "LONG" or "SHORT"; neutral ones are left out, and stale rows carry none}.
void registerDashboardBriefRoutes(RouteTable &routes, const BackendContext &context, SyntheticMarket &market,
                                  std::shared_ptr<const AlertFeedState> alertFeed,
                                  std::shared_ptr<const DashboardBriefState> state);

} // namespace vantorel::standin
