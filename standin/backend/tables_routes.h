#pragma once

namespace vantorel::standin {

class RouteTable;
struct BackendContext;

// The generic table browser and the daily report, all for signed-in accounts only:
// GET "/generic/tables" lists the tables the account may read (the staff tables only to
// administrators and sub-administrators); GET "/generic/data/{table}?page&page_size&status&date
// &timezone" answers {data, total, has_more, total_exact, columns}; GET "/generic/daily-report
// ?date&timezone" sums up that day's closed strategy trades (staff only).
void registerTablesRoutes(RouteTable &routes, const BackendContext &context);

} // namespace vantorel::standin
