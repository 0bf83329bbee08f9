#pragma once

#include <memory>

namespace vantorel::standin {

class RouteTable;
struct DashboardBriefState;

// POST "/control/dashboard-brief" {"stale": bool}: the coin status's readings turn stale (no
// sides) or fresh again.
void registerDashboardBriefControlRoutes(RouteTable &routes, std::shared_ptr<DashboardBriefState> state);

} // namespace vantorel::standin
