#pragma once

namespace vantorel::standin {

class Database;
class RouteTable;
class UserTable;

// POST "/control/coins" {"email", "symbols": [text]}: replaces the account's coins by these, in
// their order and as written (an empty list clears them). GET "/control/coins?email=" lists
// them. Both answer {"email", "coins": [{"id", "symbol", "created_at"}]}; 404 for an unknown
// account. POST "/control/coins/history-filling" {"email", "filling": bool, "symbol"?: base}
// starts (for the usual two minutes) or ends the filling of the account's coins of that base, or
// of all its coins; answers {"email", "changed"}.
void registerCoinControlRoutes(RouteTable &routes, const Database &database, const UserTable &users);

} // namespace vantorel::standin
