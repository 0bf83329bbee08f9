#pragma once

#include <memory>

namespace vantorel::standin {

class RouteTable;
struct ScannerIntelligenceState;

// The Scanner Intelligence answers under test:
// - POST "/control/scanner" sets members of every later answer: "building" (true: "status"
//   "building", no leaderboard, progress 0), "data_age_seconds" and "rollup_progress_pct" (a
//   number or a text, sent as they are), "symbol" (the answer's coin), "timeframe" (the one the
//   stand-in picks when the request names none), "available_timeframes" and
//   "available_symbols" (lists of texts; the leaderboard covers those symbols) and
//   "summary_top_limit" (any value, sent as it is), "members" (an object: top-level members of
//   the answer that replace the worked-out ones, with any values, a malformed "funnel": 5 say),
//   "signals_members" (the same for the Scanner Signals summary), "analysis_members" (the same for
//   the Scanner Signal Insights answers; its "older" object only for answers with a "before"
//   time). null removes a member's setting;
//   "reset": true first removes them all and empties the request list. Answers
//   {"overrides": the settings now}; 400 {"detail"} for an unknown member or a wrong type, and
//   nothing changes then.
// - GET "/control/scanner/requests": {"requests": the last 100 requests that reached
//   "/dashboard/scanner-intelligence", oldest first, each {"query": as sent, "items":
//   [{"name", "value"}] decoded, in the order sent}}. Requests a fault answered for are not
//   among them (they are in "/control/log"); "alert_rule_bodies": the raw bodies of the last 100
//   POSTs to the alert rules, as texts, oldest first.
void registerScannerControlRoutes(RouteTable &routes, std::shared_ptr<ScannerIntelligenceState> state);

} // namespace vantorel::standin
