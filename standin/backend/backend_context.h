#pragma once

namespace vantorel::standin {

struct AccountAccess;
class AuditLogTable;
class Database;
class IdentityTable;
class RegionCatalogue;
class SessionTable;
class OidcTable;
class TotpTable;
class UserTable;

// What the backend's route families share. The backend and every region server serve the
// same routes over the same tables.
struct BackendContext
{
    const Database &database; // for the transactions of routes that write to several tables
    UserTable &users;
    SessionTable &sessions;
    const RegionCatalogue &regions;
    TotpTable &totp;
    OidcTable &oidc;
    AccountAccess &access;
    IdentityTable &identities;
    const AuditLogTable &audit;
};

} // namespace vantorel::standin
