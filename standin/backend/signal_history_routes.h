#pragma once

#include <deque>
#include <memory>
#include <span>
#include <vector>

#include <QJsonObject>

namespace vantorel::standin {

class RouteTable;
class ScannerReadings;
class SyntheticMarket;
struct BackendContext;
struct HttpRequest;
struct MacdProfileSpec;

// What a test set for the signal history answers, and the requests that reached it.
struct SignalHistoryControls
{
    static constexpr std::size_t kMaxRequests = 100;
    // See registerSignalHistoryControlRoutes for each member.
    QJsonObject overrides;
    // Oldest first: {"query": as sent, "items": [{"name", "value"}] decoded, in order}.
    std::deque<QJsonObject> requests;
};

// One profile's MACD at every candle, each from the 3 × slow + signal closes up to it (fewer at
// the start): EMAs seeded with the first of those closes, dif = fast − slow, dea the signal EMA
// of dif seeded with its first value, histogram = dif − dea. A value depends only on the closes
// before it, so a candle reads the same in every page.
struct MacdPoint
{
    double dif = 0;
    double dea = 0;
    double histogram = 0;
};
std::vector<MacdPoint> macdProfileSeries(std::span<const double> closes, const MacdProfileSpec &profile);

// GET "/dashboard/scanner-signal-history?mode=&window_hours=&symbol=&timeframe=&before_time_ms=
// &timezone=", signed in only (401 otherwise); 400 {"detail"} for a mode other than breadth,
// signals and macd, a window other than 6, 24 and 168, or an unknown symbol or timeframe. One
// row per closed candle of the timeframe over the window ("timestamp" ISO 8601 in the zone,
// "timestamp_ms" the candle's open), or over the window before "before_time_ms" (strictly older
// rows); never older than 30 days, and "has_more_history" holds while older rows remain.
// - macd: per profile of the default preset {"dif", "dea", "histogram", "prev_histogram",
//   "direction" by the histogram's sign ("BULLISH", "BEARISH", "NEUTRAL" at 0), "role"};
//   "profiles", "price_data" of the closes, "signal_events" (EARLY_WATCH, CONFIRM_LONG /
//   CONFIRM_SHORT and EXIT_SHORT / EXIT_LONG where the early, confirm and trend profiles cross),
//   "divergences" (the early profile crossing against the trend profile's side) and
//   "trade_events" of the seeded strategy trades of the coin, at their candles;
// - signals: "confidence_score", "trend", "price", "rsi_value" (RSI 14) and "macd_tag";
// - breadth: "bullish", "neutral" and "bearish" counts of the symbols' readings.
// Every answer: "mode", "symbol", "timeframe", "window_hours", "available_symbols",
// "available_timeframes" and "last_updated" (the newest candle's close).
void registerSignalHistoryRoutes(RouteTable &routes, const BackendContext &context, SyntheticMarket &market,
                                 std::shared_ptr<ScannerReadings> readings,
                                 std::shared_ptr<SignalHistoryControls> controls);

} // namespace vantorel::standin
