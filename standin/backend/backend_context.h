#pragma once

namespace vantorel::standin {

struct AccountAccess;
class RegionCatalogue;
class SessionTable;
class OidcTable;
class TotpTable;
class UserTable;

// What the backend's route families share. The backend and every region server serve the
// same routes over the same tables.
struct BackendContext
{
    UserTable &users;
    SessionTable &sessions;
    const RegionCatalogue &regions;
    TotpTable &totp;
    OidcTable &oidc;
    AccountAccess &access;
};

} // namespace vantorel::standin
