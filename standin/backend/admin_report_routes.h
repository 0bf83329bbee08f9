#pragma once

namespace vantorel::standin {

class RouteTable;
struct BackendContext;

// The administrators' reports (every route through requireAdmin): GET "/admin/device-installations"
// (the installations of the program), GET "/admin/users/{id}/device-risk" (one account's
// installations and events) and GET "/admin/audit-logs" (every account's entries).
// The stand-in's own risk rule, worked out when a registration is stored: a second account from
// the installation in 30 days LOW 20; three or more MEDIUM 45; five or more from the installation
// in 24 hours HIGH 70; five or more from one IP in 24 hours MEDIUM 50; ten or more CRITICAL 90. An
// event takes its strongest flag's level and score, an account the highest over its events.
void registerAdminReportRoutes(RouteTable &routes, const BackendContext &context);

} // namespace vantorel::standin
