#pragma once

#include <memory>

namespace vantorel::standin {

class RouteTable;
struct TrendTrackerStandinState;

// POST "/control/trend-tracker" {"reset": bool, "alert_settings_for": {email: {...}}, any other
// member}: "reset" forgets the set members and the kept requests; every other member replaces
// that top-level member of the tracker answer (null removes it again).
// GET "/control/trend-tracker/requests": {"requests": [...]} of the family's last requests, with
// their query items, which the request log does not keep.
void registerTrendTrackerControlRoutes(RouteTable &routes, std::shared_ptr<TrendTrackerStandinState> state);

} // namespace vantorel::standin
