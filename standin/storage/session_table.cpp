/*
 * Keeps sign-in sessions as rows that hold hashes of two random values, the bearer token and the
 * public key. mint hands out the raw values once; later lookups hash what the caller presents and
 * compare it with the stored hash. A session is active while revoked_at is NULL and expiry lies
 * after the current second, a condition that the lookups, the listing and the revocations repeat
 * in their SQL. Revoking only stamps a row, while removeAllOf deletes rows. createSchema has to
 * run before mint, because the insert names columns that it adds.
 */
#include "storage/session_table.h"

#include <QDateTime>
#include <QStringList>
#include <QVariant>

#include "storage/database.h"
#include "storage/token_crypto.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
qint64 now()
{
    return QDateTime::currentSecsSinceEpoch();
}

// Definitions as ALTER TABLE takes them. The first word must be the bare column name, since
// createSchema compares it with the columns already present.
const QStringList kDeviceColumns{u"id INTEGER"_s,          u"device_model TEXT"_s, u"os_name TEXT"_s,
                                 u"browser_name TEXT"_s,   u"ip_address TEXT"_s,  u"last_seen_at INTEGER"_s,
                                 u"public_key_hash TEXT"_s};

QVariant textOrNull(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}
} // namespace

SessionTable::SessionTable(const Database &database)
    : m_database(database)
{
}

bool SessionTable::createSchema()
{
    QSqlQuery columns = m_database.prepare(u"SELECT name FROM pragma_table_info('sessions')"_s);
    if (!m_database.exec(columns))
        return false;
    QStringList present;
    while (columns.next())
        present.append(columns.value(0).toString());
    for (const QString &column : kDeviceColumns) {
        // section() cuts "id INTEGER" to "id". SQLite's ADD COLUMN fails on a column that is
        // already there, hence the check.
        if (present.contains(column.section(u' ', 0, 0)))
            continue;
        // SQL cannot bind an identifier as a parameter, so the definition is joined into the text;
        // it comes only from the constant list above.
        QSqlQuery add = m_database.prepare(u"ALTER TABLE sessions ADD COLUMN "_s + column);
        if (!m_database.exec(add))
            return false;
    }
    // Sessions stored before ids existed take their row number, which no later id repeats.
    QSqlQuery backfill = m_database.prepare(u"UPDATE sessions SET id = rowid WHERE id IS NULL"_s);
    QSqlQuery unique = m_database.prepare(u"CREATE UNIQUE INDEX IF NOT EXISTS sessions_by_id ON sessions (id)"_s);
    // Both statements name the id column, so they follow the loop that may add it.
    return m_database.exec(backfill) && m_database.exec(unique);
}

// The subquery takes the highest id plus one: an empty table starts at 1, and ids 1, 2 and 5 give
// 6. Revoked rows still count, so revoking frees no id.
std::optional<MintedSession> SessionTable::mint(const QString &email, qint64 expiresInSeconds,
                                                const SessionDevice &device)
{
    MintedSession minted{randomToken(), now() + expiresInSeconds, randomToken()};
    QSqlQuery query = m_database.prepare(uR"(
        INSERT INTO sessions (id, token_hash, email, expiry, created_at, last_seen_at,
                              device_model, os_name, browser_name, ip_address, public_key_hash)
        VALUES ((SELECT COALESCE(MAX(id), 0) + 1 FROM sessions), :hash, :email, :expiry, :created, :created,
                :model, :os, :browser, :ip, :key))"_s);
    query.bindValue(u":hash"_s, tokenHash(minted.token));
    query.bindValue(u":key"_s, tokenHash(minted.publicKey));
    query.bindValue(u":email"_s, email);
    query.bindValue(u":expiry"_s, minted.expiry);
    // Fills both created_at and last_seen_at, so a new session counts as seen when it was made.
    query.bindValue(u":created"_s, now());
    query.bindValue(u":model"_s, textOrNull(device.deviceModel));
    query.bindValue(u":os"_s, textOrNull(device.osName));
    query.bindValue(u":browser"_s, textOrNull(device.browserName));
    query.bindValue(u":ip"_s, textOrNull(device.ipAddress));
    if (!m_database.exec(query))
        return std::nullopt;
    return minted;
}

// A session closed by its client is still returned, with closedByClient set, and the caller
// decides what that means. A failed query gives none, just like an unknown token. With expiry 1000
// a session is found at second 999 but not at 1000.
std::optional<SessionRecord> SessionTable::findActive(const QString &token) const
{
    if (token.isEmpty())
        return std::nullopt;
    QSqlQuery query = m_database.prepare(uR"(
        SELECT email, expiry, closed_by_client_at IS NOT NULL FROM sessions
        WHERE token_hash = :hash AND revoked_at IS NULL AND expiry > :now)"_s);
    query.bindValue(u":hash"_s, tokenHash(token));
    query.bindValue(u":now"_s, now());
    if (!m_database.exec(query) || !query.next())
        return std::nullopt;
    return SessionRecord{query.value(0).toString(), query.value(1).toLongLong(), query.value(2).toBool()};
}

// Applies findActive's test to public_key_hash. Rows stored before that column existed hold NULL
// there, which equals nothing, so they cannot be found this way.
std::optional<SessionRecord> SessionTable::findByPublicKey(const QString &publicKey) const
{
    if (publicKey.isEmpty())
        return std::nullopt;
    QSqlQuery query = m_database.prepare(uR"(
        SELECT email, expiry, closed_by_client_at IS NOT NULL FROM sessions
        WHERE public_key_hash = :hash AND revoked_at IS NULL AND expiry > :now)"_s);
    query.bindValue(u":hash"_s, tokenHash(publicKey));
    query.bindValue(u":now"_s, now());
    if (!m_database.exec(query) || !query.next())
        return std::nullopt;
    return SessionRecord{query.value(0).toString(), query.value(1).toLongLong(), query.value(2).toBool()};
}

// True only when this call ended the session. A second call matches no row, so it returns false
// and the first stamp stays.
bool SessionTable::revoke(const QString &token)
{
    QSqlQuery query = m_database.prepare(uR"(
        UPDATE sessions SET revoked_at = :stamp
        WHERE token_hash = :hash AND revoked_at IS NULL AND expiry > :now)"_s);
    query.bindValue(u":stamp"_s, now());
    query.bindValue(u":hash"_s, tokenHash(token));
    query.bindValue(u":now"_s, now());
    return m_database.exec(query) && query.numRowsAffected() == 1;
}

// Only notes the time: the session stays active. A repeated call overwrites the stamp and returns
// true again.
bool SessionTable::markClosedByClient(const QString &token)
{
    QSqlQuery query = m_database.prepare(uR"(
        UPDATE sessions SET closed_by_client_at = :stamp
        WHERE token_hash = :hash AND revoked_at IS NULL AND expiry > :now)"_s);
    query.bindValue(u":stamp"_s, now());
    query.bindValue(u":hash"_s, tokenHash(token));
    query.bindValue(u":now"_s, now());
    return m_database.exec(query) && query.numRowsAffected() == 1;
}

// Checks neither revocation nor expiry nor the number of rows changed, so true means the statement
// ran, not that a session was found.
bool SessionTable::touch(const QString &token) const
{
    QSqlQuery query = m_database.prepare(u"UPDATE sessions SET last_seen_at = :stamp WHERE token_hash = :hash"_s);
    query.bindValue(u":stamp"_s, now());
    query.bindValue(u":hash"_s, tokenHash(token));
    return m_database.exec(query);
}

std::optional<std::vector<SessionListing>> SessionTable::listActive(const QString &email,
                                                                    const QString &currentToken) const
{
    // Comparing the hashes in SQL yields 0 or 1, which becomes `current`. Rows without a
    // last_seen_at fall back to their creation time.
    QSqlQuery query = m_database.prepare(uR"(
        SELECT id, token_hash = :hash, device_model, os_name, browser_name, ip_address, created_at,
               COALESCE(last_seen_at, created_at)
        FROM sessions WHERE email = :email AND revoked_at IS NULL AND expiry > :now ORDER BY id)"_s);
    query.bindValue(u":hash"_s, tokenHash(currentToken));
    query.bindValue(u":email"_s, email);
    query.bindValue(u":now"_s, now());
    if (!m_database.exec(query))
        return std::nullopt;
    std::vector<SessionListing> out;
    while (query.next()) {
        // NULL device columns read back as empty strings, reversing textOrNull. userAgent and
        // deviceContext keep their defaults, as the query has nothing for them.
        out.push_back(SessionListing{
            .id = query.value(0).toLongLong(),
            .current = query.value(1).toBool(),
            .device = {query.value(2).toString(), query.value(3).toString(), query.value(4).toString(),
                       query.value(5).toString()},
            .createdAt = query.value(6).toLongLong(),
            .lastSeenAt = query.value(7).toLongLong(),
        });
    }
    return out;
}

bool SessionTable::revokeById(const QString &email, qint64 id)
{
    // The account is part of the match: another account's id is not found.
    QSqlQuery query = m_database.prepare(uR"(
        UPDATE sessions SET revoked_at = :stamp
        WHERE id = :id AND email = :email AND revoked_at IS NULL AND expiry > :now)"_s);
    query.bindValue(u":stamp"_s, now());
    query.bindValue(u":id"_s, id);
    query.bindValue(u":email"_s, email);
    query.bindValue(u":now"_s, now());
    return m_database.exec(query) && query.numRowsAffected() == 1;
}

// Zero is a valid result, for an account with no other active session. The kept session is told by
// its hash alone, so a token that is none of the account's spares nothing.
std::optional<int> SessionTable::revokeOthers(const QString &email, const QString &keptToken)
{
    QSqlQuery query = m_database.prepare(uR"(
        UPDATE sessions SET revoked_at = :stamp
        WHERE email = :email AND token_hash <> :hash AND revoked_at IS NULL AND expiry > :now)"_s);
    query.bindValue(u":stamp"_s, now());
    query.bindValue(u":email"_s, email);
    query.bindValue(u":hash"_s, tokenHash(keptToken));
    query.bindValue(u":now"_s, now());
    if (!m_database.exec(query))
        return std::nullopt;
    return query.numRowsAffected();
}

std::optional<int> SessionTable::revokeAllOf(const QString &email)
{
    QSqlQuery query = m_database.prepare(uR"(
        UPDATE sessions SET revoked_at = :stamp WHERE email = :email AND revoked_at IS NULL AND expiry > :now)"_s);
    query.bindValue(u":stamp"_s, now());
    query.bindValue(u":email"_s, email);
    query.bindValue(u":now"_s, now());
    if (!m_database.exec(query))
        return std::nullopt;
    return query.numRowsAffected();
}

// True also when there was nothing to delete, since the row count is not checked.
bool SessionTable::removeAllOf(const QString &email)
{
    QSqlQuery query = m_database.prepare(u"DELETE FROM sessions WHERE email = :email"_s);
    query.bindValue(u":email"_s, email.trimmed().toLower());
    return m_database.exec(query);
}

} // namespace vantorel::standin
