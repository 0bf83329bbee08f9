#pragma once

#include <optional>

#include <QString>

namespace vantorel::standin {

class Database;

struct MintedSession
{
    QString token;
    qint64 expiry = 0; // epoch seconds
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

    std::optional<MintedSession> mint(const QString &email, qint64 expiresInSeconds);
    // The session of a token that is known, not revoked and not expired.
    std::optional<SessionRecord> findActive(const QString &token) const;
    bool revoke(const QString &token);
    bool markClosedByClient(const QString &token);

private:
    const Database &m_database;
};

} // namespace vantorel::standin
