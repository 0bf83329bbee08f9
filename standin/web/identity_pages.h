#pragma once

namespace vantorel::standin {

class IdentityTable;
class OidcTable;
class RouteTable;
class UserTable;

// The demo identity providers' pages on the web listener. The authorization address signs the
// browser in at once and sends it back to the client's URL scheme with a hand-off code; the
// query may choose the account ("email", default the demo account) or ask for a refusal
// ("error" with a code such as "access_denied"). The hand-off names the identity (provider and
// address); the backend's exchange decides the account. An address that is neither a linked
// identity nor an account's is refused here. For a link or a reauth the chosen address is the
// identity's own (default: the signed-in account's address), which needs no account of its own.
void registerIdentityPages(RouteTable &routes, OidcTable &oidc, const UserTable &users,
                           const IdentityTable &identities);

} // namespace vantorel::standin
