#pragma once

#include <memory>

namespace vantorel::standin {

class Database;
class RouteTable;
class UserTable;
struct PriceAlertRules;

// "/control/price-alerts/...", for tests:
// - POST "/control/price-alerts/limit" {"limit_per_symbol": n}: the most alerts per coin;
// - POST "/control/price-alerts/clock" {"offset_ms": n}: moves the alerts' clock by that much
//   from the wall clock (0 puts it back);
// - POST "/control/price-alerts" {"email", "alert": {...}}: stores a record as given, without the
//   checks of a create: "target_price" any JSON value or left out, "symbol", "direction" and
//   "frequency" texts as they are, "enabled", "armed", "trigger_count", "last_triggered_at" (ISO
//   text), "last_triggered_price". Answers the stored alert; 404 for an unknown account.
// A status forced on the backend's answers goes through "/control/faults".
void registerPriceAlertControlRoutes(RouteTable &routes, const Database &database, const UserTable &users,
                                     std::shared_ptr<PriceAlertRules> rules);

} // namespace vantorel::standin
