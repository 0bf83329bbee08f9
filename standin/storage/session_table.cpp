#include "storage/session_table.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QRandomGenerator>
#include <QVariant>

#include "storage/database.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
QString hashOf(const QString &token)
{
    return QString::fromLatin1(QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString newToken()
{
    QByteArray bytes(32, Qt::Uninitialized);
    QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

qint64 now()
{
    return QDateTime::currentSecsSinceEpoch();
}
} // namespace

SessionTable::SessionTable(const Database &database)
    : m_database(database)
{
}

std::optional<MintedSession> SessionTable::mint(const QString &email, qint64 expiresInSeconds)
{
    MintedSession minted{newToken(), now() + expiresInSeconds};
    QSqlQuery query = m_database.prepare(
        u"INSERT INTO sessions (token_hash, email, expiry, created_at) VALUES (:hash, :email, :expiry, :created)"_s);
    query.bindValue(u":hash"_s, hashOf(minted.token));
    query.bindValue(u":email"_s, email);
    query.bindValue(u":expiry"_s, minted.expiry);
    query.bindValue(u":created"_s, now());
    if (!m_database.exec(query))
        return std::nullopt;
    return minted;
}

std::optional<SessionRecord> SessionTable::findActive(const QString &token) const
{
    if (token.isEmpty())
        return std::nullopt;
    QSqlQuery query = m_database.prepare(uR"(
        SELECT email, expiry, closed_by_client_at IS NOT NULL FROM sessions
        WHERE token_hash = :hash AND revoked_at IS NULL AND expiry > :now)"_s);
    query.bindValue(u":hash"_s, hashOf(token));
    query.bindValue(u":now"_s, now());
    if (!m_database.exec(query) || !query.next())
        return std::nullopt;
    return SessionRecord{query.value(0).toString(), query.value(1).toLongLong(), query.value(2).toBool()};
}

bool SessionTable::revoke(const QString &token)
{
    QSqlQuery query = m_database.prepare(uR"(
        UPDATE sessions SET revoked_at = :stamp
        WHERE token_hash = :hash AND revoked_at IS NULL AND expiry > :now)"_s);
    query.bindValue(u":stamp"_s, now());
    query.bindValue(u":hash"_s, hashOf(token));
    query.bindValue(u":now"_s, now());
    return m_database.exec(query) && query.numRowsAffected() == 1;
}

bool SessionTable::markClosedByClient(const QString &token)
{
    QSqlQuery query = m_database.prepare(uR"(
        UPDATE sessions SET closed_by_client_at = :stamp
        WHERE token_hash = :hash AND revoked_at IS NULL AND expiry > :now)"_s);
    query.bindValue(u":stamp"_s, now());
    query.bindValue(u":hash"_s, hashOf(token));
    query.bindValue(u":now"_s, now());
    return m_database.exec(query) && query.numRowsAffected() == 1;
}

} // namespace vantorel::standin
