#pragma once

namespace vantorel::standin {

class RouteTable;
struct BackendContext;

// GET "/vantorel-coins": the signed-in account's coins, [{"id", "symbol", "created_at"}] in the
// order they were added, symbols as the user wrote them.
void registerCoinRoutes(RouteTable &routes, const BackendContext &context);

} // namespace vantorel::standin
