#pragma once

namespace vantorel::standin {

class RouteTable;
struct BackendContext;

// GET "/dashboard-data": the signed-in account's roles as the dashboard reads them,
// {"is_admin": bool, "is_subadmin": bool, "is_vip": 0, 1 or 2}.
void registerDashboardRoutes(RouteTable &routes, const BackendContext &context);

} // namespace vantorel::standin
