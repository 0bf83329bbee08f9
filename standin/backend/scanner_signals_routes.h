#pragma once

#include <memory>

namespace vantorel::standin {

class RouteTable;
class ScannerReadings;
class SyntheticMarket;
struct BackendContext;
struct ScannerIntelligenceState;

// GET "/dashboard/scanner-signals-summary?symbol=&timezone=", signed in only (401 otherwise), 400
// {"detail"} for an unknown symbol. One row per coin over the readings of every timeframe whose
// candle closed in the last 24 hours, in the market's order: {"symbol", "trend", "bullish_count",
// "bearish_count", "neutral_count", "sample_count", "early_warning_long_count",
// "early_warning_short_count", "timeframe_count" (timeframes with readings), "confidence_score"
// (mean, 1 decimal), "price" (the last close)}. The trend is MIXED when bullish and bearish readings
// are each at least 40 % of the samples, else the most frequent direction (NEUTRAL on a tie). A
// symbol narrows "data" to its row; the answer also has "symbol" (as asked, "ALL" without one),
// "window_hours" (24), "available_symbols" (coins with readings) and "last_updated" (the newest
// reading). The "signals_members" a test set replace top-level members last (a null one removes
// it). Requests are kept in the scanner state's list.
void registerScannerSignalsRoutes(RouteTable &routes, const BackendContext &context, SyntheticMarket &market,
                                  std::shared_ptr<ScannerReadings> readings,
                                  std::shared_ptr<ScannerIntelligenceState> state);

} // namespace vantorel::standin
