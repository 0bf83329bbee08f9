#pragma once

namespace vantorel::standin {

class RouteTable;
struct BackendContext;

// The generic table browser and the daily report, all for signed-in accounts only:
// GET "/generic/tables" lists the tables the account may read (the staff tables only to
// administrators and sub-administrators); GET "/generic/data/{table}?page&page_size&status&date
// &timezone&sort_by&sort_dir&search_field&search_value&search_values" answers {data, total,
// has_more, total_exact, columns}, sorting and searching the columns the account may read
// (administrators read every column, others not the administrators' ones); GET
// "/generic/data/{table}/{id}" answers one row; GET "/generic/daily-report?date&timezone" sums up
// that day's closed strategy trades (staff only); GET "/api/trend_summary?token=" takes an
// administrator's public key and triggers the trend summary rebuild.
void registerTablesRoutes(RouteTable &routes, const BackendContext &context);

} // namespace vantorel::standin
