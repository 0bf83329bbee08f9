#pragma once

namespace vantorel::standin {

class IdentityTable;
class RouteTable;
struct BackendContext;

// Linked identities ("/users/me/identities", their link and removal), re-authentication with a
// linked identity ("/users/me/reauth/..."), the password change ("/change-password") and the
// account's deletion ("/account"), which a re-authentication may confirm.
void registerLinkedAccountRoutes(RouteTable &routes, const BackendContext &context, IdentityTable &identities);

} // namespace vantorel::standin
