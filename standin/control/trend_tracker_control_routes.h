#pragma once

#include <memory>

namespace vantorel::standin {

class RouteTable;
struct TrendTrackerStandinState;

// POST "/control/trend-tracker" {"reset": bool, "alert_settings_for": {email: {...}}, any other
// member}: "reset" forgets the set members and the kept requests; every other member replaces
// that top-level member of the tracker answer (null removes it again), except these:
// "alert_settings_for" {email: settings} sets a user's alert settings, choices included (for
// example "cooldown_choices" [5, 30, 60] with "cooldown_minutes" 45); "alert_history_for"
// {email: [rows]} puts those rows, newest first and as they are, in place of the user's computed
// history; "next_save_answer" "empty" or "no_content" makes the next settings save answer {} or
// 204; "truncated_as_text" and "delivered_lower_case" (bools) send "truncated" as a text and
// "DELIVERED" in lower case. Delays and failures go through the fault plan.
// GET "/control/trend-tracker/requests": {"requests": [...]} of the family's last requests, with
// their query items, which the request log does not keep.
void registerTrendTrackerControlRoutes(RouteTable &routes, std::shared_ptr<TrendTrackerStandinState> state);

} // namespace vantorel::standin
