#pragma once

namespace vantorel::standin {

class OidcTable;
class RouteTable;
class UserTable;

// The demo identity providers' pages on the web listener. The authorization address signs the
// browser in at once and sends it back to the client's URL scheme with a hand-off code; the
// query may choose the account ("email", default the demo account) or ask for a refusal
// ("error" with a code such as "access_denied").
void registerIdentityPages(RouteTable &routes, OidcTable &oidc, const UserTable &users);

} // namespace vantorel::standin
