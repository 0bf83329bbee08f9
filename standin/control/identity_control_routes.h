#pragma once

namespace vantorel::standin {

class Database;
class IdentityTable;
class RouteTable;
class UserTable;

// POST /control/identity-accounts {"email", "provider", "identity_email" (default: the e-mail)}:
// an account as a browser sign-in makes it, without a password and with the identity linked.
void registerIdentityControlRoutes(RouteTable &routes, const Database &database, UserTable &users,
                                   IdentityTable &identities);

} // namespace vantorel::standin
