#pragma once

#include <memory>
#include <span>

#include <QJsonArray>
#include <QString>

namespace vantorel::standin {

class RouteTable;
class ScannerReadings;
class SyntheticMarket;
struct BackendContext;
struct ScannerIntelligenceState;
struct ScannerReading;

// The lifecycle of a breakout from the closes after it, with the breakout's ATR14 as the unit:
// FAILED on a close back through the level before 1 ATR beyond it, REVERSED on one after it;
// else PENDING with no later candle, EXPIRED after 48, FRESH under 3, RETESTING back within
// 0.3 ATR, EXTENDED once 1 ATR beyond, HOLDING otherwise.
QString breakoutLifecycleOf(const ScannerReading &breakout, std::span<const ScannerReading> later);

// GET "/dashboard/scanner-breakouts?window_hours=&symbol=&direction=&min_timeframe=
// &lifecycle_status=&timezone=", staff only (401 signed out, 403 for members), 400 {"detail"} for
// a window outside 1 to 168 hours or an unknown symbol, direction, timeframe or state. One episode
// per BREAKOUT reading in the window on the timeframes at or above the minimum, newest first:
// {"episode_id", "symbol", "timeframe", "direction", "lifecycle_status", "confidence", "price",
// "breakout_level", "current_price", "level_distance_pct", "age_minutes", "mfe_pct", "mae_pct",
// "event_count", "volume_expansion_ratio", "atr_expansion_ratio", "alignment_timeframes" (the
// other timeframes of the coin with a breakout the same way in the window), "detected_at"}; then
// "long", "short", "available_symbols" (coins with episodes before the coin, direction and state
// filters), the four choice lists and "last_updated". The "breakout_members" a test set replace
// top-level members last (a null one removes it). Requests are kept in the scanner state's list.
void registerScannerBreakoutRoutes(RouteTable &routes, const BackendContext &context, SyntheticMarket &market,
                                   std::shared_ptr<ScannerReadings> readings,
                                   std::shared_ptr<ScannerIntelligenceState> state);

} // namespace vantorel::standin
