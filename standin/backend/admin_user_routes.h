#pragma once

namespace vantorel::standin {

class RouteTable;
struct BackendContext;

// The Users administration, for administrators only (every route through requireAdmin):
// GET "/admin/users?search&role&participation&account_status": a JSON list of users, newest first;
// PUT "/admin/users/{id}/subadmin" {"is_subadmin": bool}, PUT ".../vip" {"is_vip": 0 or 1},
// POST ".../totp/reset" and PUT ".../active" {"is_active": bool}: each answers the updated user
// and writes one audit entry of that user with details.actor; GET ".../audit-logs?page&page_size
// &timezone": {"data", "total", "page", "page_size"}, newest first.
void registerAdminUserRoutes(RouteTable &routes, const BackendContext &context);

} // namespace vantorel::standin
