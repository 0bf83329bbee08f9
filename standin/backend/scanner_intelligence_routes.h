#pragma once

#include <deque>
#include <memory>

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace vantorel::standin {

class RouteTable;
class ScannerReadings;
class SyntheticMarket;
struct AlertFeedState;
struct BackendContext;

// What the control listener may change about the Scanner Intelligence answers, and the queries
// the route was asked (the request log keeps paths only).
struct ScannerIntelligenceState
{
    static constexpr std::size_t kMaxRequests = 100;

    // Members of the answer set by a test; see registerScannerControlRoutes for each one.
    QJsonObject overrides;
    // Oldest first: {"query": the query as sent, "items": [{"name", "value"}] decoded, in order}.
    std::deque<QJsonObject> requests;
    // The raw bodies of the last alert-rule POSTs, oldest first.
    std::deque<QString> alertRuleBodies;

    void record(const QJsonObject &request);
    void recordAlertRuleBody(const QString &body);
};

// GET "/dashboard/scanner-intelligence?window_hours=&symbol=&timeframe=&view=&timezone=", signed in
// only (401 otherwise), 400 {"detail"} for a window that is not a whole number of hours from 1 to
// 168, an unknown symbol, timeframe or view. The answer, worked out off the event loop:
// {"view" (as asked, "leaders" when none), "symbol" (as asked in the exchange form; "ALL" when
// none, except for "replay", which takes the first symbol), "timeframe" (as asked, else the
// largest available one of which 12 candles fit the window), "window_hours",
// "available_timeframes", "available_symbols", "leaderboard": per symbol with readings in the
// window {"symbol", "timeframe", "direction" (the most frequent one, "NEUTRAL" on a tie),
// "latest_direction", "confidence" (mean, 1 decimal), "stability" (share of the most frequent
// direction in %, 1 decimal), "direction_changes", "early_count", "watch_count",
// "breakout_count", "confirmed_count", "failed_count", "last_observed_at"}, "summary_top_limit"
// (the display setting), "data_age_seconds" (since the last five-minute sync),
// "rollup_progress_pct", "last_successfully_synchronized", "last_updated" (the newest reading),
// "status" ("ready" or "building")}, and the members of the view (scannerViewMembers). Times are
// "YYYY-MM-DD HH:MM:SS" in the zone asked for (UTC when unknown). The worked-out parts are kept
// (ScannerAnswerCache); the "members" a test set replace top-level members last.
void registerScannerIntelligenceRoutes(RouteTable &routes, const BackendContext &context, SyntheticMarket &market,
                                       std::shared_ptr<ScannerReadings> readings,
                                       std::shared_ptr<const AlertFeedState> alertFeed,
                                       std::shared_ptr<ScannerIntelligenceState> state);

} // namespace vantorel::standin
