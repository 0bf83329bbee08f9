#pragma once

#include <memory>

namespace vantorel::standin {

class RouteTable;
class ScannerReadings;
class SyntheticMarket;
struct BackendContext;
struct ScannerIntelligenceState;

// GET "/dashboard/scanner-signal-analysis?window_hours=&symbol=&before_time_ms=&timezone=", signed
// in only (401 otherwise), 400 {"detail"} for a window outside 1 to 168 hours, an unknown symbol or
// a "before_time_ms" that is not a whole number. One coin ("BTCUSDT" when none is asked) over the
// window that ends at "before_time_ms" (readings strictly before it) or at the market's time: every
// 5 minutes a reading of each of the ten timeframes, the one whose candle closed last by then; a
// longer timeframe's reading between its closes is "carried_forward" with its "observed_at".
// {"symbol", "window_hours", "data" (oldest first, then by timeframe), "latest" (the newest 5m
// reading), "latest_by_timeframe", "available_symbols", "available_timeframes", "last_updated",
// "has_more_history" (the window starts less than 30 days back)}. The "analysis_members" a test set
// replace top-level members last; its "older" object does so only for answers with a "before" time.
void registerScannerSignalAnalysisRoutes(RouteTable &routes, const BackendContext &context, SyntheticMarket &market,
                                         std::shared_ptr<ScannerReadings> readings,
                                         std::shared_ptr<ScannerIntelligenceState> state);
} // namespace vantorel::standin
