#pragma once

namespace vantorel::standin {

class Database;
class RouteTable;
class UserTable;

// POST "/control/coins" {"email", "symbols": [text]}: replaces the account's coins by these, in
// their order and as written (an empty list clears them). GET "/control/coins?email=" lists
// them. Both answer {"email", "coins": [{"id", "symbol", "created_at"}]}; 404 for an unknown
// account.
void registerCoinControlRoutes(RouteTable &routes, const Database &database, const UserTable &users);

} // namespace vantorel::standin
