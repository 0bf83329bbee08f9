#pragma once

namespace vantorel::standin {

class RouteTable;
class UserTable;

// POST /control/users/{email} {"is_admin", "is_subadmin", "is_active": bool, "is_vip": 0, 1 or 2,
// each optional}: changes an account's roles behind the client's back; answers the profile as
// stored.
void registerUserControlRoutes(RouteTable &routes, UserTable &users);

} // namespace vantorel::standin
