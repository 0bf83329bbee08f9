#pragma once

namespace vantorel::standin {

class AuditLogTable;
class RouteTable;

// POST "/control/audit" {"user_email", "action", "created_at" (ISO 8601 text, a time without a
// zone read as UTC, or epoch seconds; now when absent), "ip_address", "user_agent", "details"
// (object)}: appends the entry as given, for tests of times, paging and details.
void registerAuditControlRoutes(RouteTable &routes, const AuditLogTable &audit);

} // namespace vantorel::standin
