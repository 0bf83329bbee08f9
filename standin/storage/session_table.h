#pragma once

#include <optional>
#include <vector>

#include <QJsonObject>
#include <QString>

namespace vantorel::standin {

class Database;

struct MintedSession
{
    QString token;
    qint64 expiry = 0; // epoch seconds
    QString publicKey; // names the session to the sync hook; stored hashed like the token
};

// Where a session was signed in from: the sign-in's device context and the peer address.
struct SessionDevice
{
    QString deviceModel;
    QString osName;
    QString browserName; // empty for the desktop app
    QString ipAddress;
    QString userAgent; // for the sign-in's audit entry; not kept with the session
    QJsonObject deviceContext; // the request's whole `device_context`, for the installation record
};

// One active session as the account's device list shows it.
struct SessionListing
{
    qint64 id = 0;
    bool current = false;
    SessionDevice device;
    qint64 createdAt = 0;  // epoch seconds
    qint64 lastSeenAt = 0; // epoch seconds
};

struct SessionRecord
{
    QString email;
    qint64 expiry = 0;
    bool closedByClient = false;
};

// Bearer sessions. Only the SHA-256 of a token is kept, so the file never holds a usable token.
class SessionTable final
{
public:
    explicit SessionTable(const Database &database);

    // Adds the device columns and ids that older data files lack.
    bool createSchema();

    std::optional<MintedSession> mint(const QString &email, qint64 expiresInSeconds, const SessionDevice &device = {});
    // The session of a token that is known, not revoked and not expired.
    std::optional<SessionRecord> findActive(const QString &token) const;
    // The active session a sign-in's public key belongs to.
    std::optional<SessionRecord> findByPublicKey(const QString &publicKey) const;
    bool revoke(const QString &token);
    bool markClosedByClient(const QString &token);
    // Records the token's use now; const because callers hold the table read-only.
    bool touch(const QString &token) const;

    // The account's active sessions, oldest first; `current` marks the asking token's.
    std::optional<std::vector<SessionListing>> listActive(const QString &email, const QString &currentToken) const;
    // Revokes one active session of the account; false when the account has none with that id.
    bool revokeById(const QString &email, qint64 id);
    // Revokes every active session of the account but the asking one; the count, or none on a failure.
    std::optional<int> revokeOthers(const QString &email, const QString &keptToken);
    // Revokes every active session of the account (it was deactivated); the count, or none on a failure.
    std::optional<int> revokeAllOf(const QString &email);
    // Removes every session of the account, revoked ones too (the account is deleted).
    bool removeAllOf(const QString &email);

private:
    const Database &m_database;
};

} // namespace vantorel::standin
