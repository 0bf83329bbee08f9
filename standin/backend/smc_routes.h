#pragma once

#include <memory>

namespace vantorel::standin {

class Database;
class RouteTable;
class SyntheticMarket;
struct BackendContext;
struct SmcStandinState;

// The smart-money family of the backend, every route 401 without a bearer token:
// - GET "/dashboard/smc/access": {"available"}: always for staff, else as granted by the control.
// - The others answer 403 without access:
//   GET "/dashboard/smc/overlay?symbol&timeframe&start_ms&end_ms": {"supported", "tested",
//   "setups"} found by the rule on the market's candles of that range with the user's settings;
//   supported only on 15m, 30m and 1h, tested only for the tested settings on 15m; prices and some
//   times are sent as text.
//   GET "/dashboard/smc/setups?window_days=1|7|30&timezone=": {"data"} of the tested rule on the
//   monitored coins (the twelve chart symbols), newest first, "setup_time" in the zone asked for.
//   GET and PUT "/dashboard/smc/settings": the user's record with its choices, the tested values
//   and result and the check times; PUT takes the eleven keys and answers 422 for a value outside
//   the choices.
//   GET "/dashboard/smc/alert-history?window_days=7&timezone=": {"data"} of the events that the
//   stand-in's own minute check recorded for the user's coins, newest first.
std::shared_ptr<SmcStandinState> registerSmcRoutes(RouteTable &routes, const BackendContext &context,
                                                   const Database &database, SyntheticMarket &market);

// "/control/smc/...", for tests:
// - POST "/control/smc/access" {"email", "granted"}: grants or revokes the access;
// - POST "/control/smc/check": runs the minute check at once and answers {"recorded": n}.
void registerSmcControlRoutes(RouteTable &routes, std::shared_ptr<SmcStandinState> state);

} // namespace vantorel::standin
