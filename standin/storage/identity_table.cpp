/*
 * Stores which outside identities are linked to which account. createSchema must have run before
 * the other methods, and its UNIQUE constraint, not a lookup in the code, keeps an identity from
 * being linked twice. Account and identity addresses pass through UserTable::normalizeEmail on
 * writing and on searching, so both sides compare in one form; the provider is compared as given.
 */
#include "storage/identity_table.h"

#include <QDateTime>
#include <QVariant>

#include "storage/database.h"
#include "storage/user_table.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
// Reads by position, so each SELECT that ends here must list id, account_email, provider and email
// in that order.
IdentityRecord recordOf(const QSqlQuery &query)
{
    return IdentityRecord{query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toString(),
                          query.value(3).toString()};
}
} // namespace

IdentityTable::IdentityTable(const Database &database)
    : m_database(database)
{
}

// May run at every start: an existing table is left as it is, which also means that a changed
// column list here doesn't reach it.
bool IdentityTable::createSchema()
{
    // AUTOINCREMENT never hands out a deleted row's id again, so ids keep rising and list can
    // order by them to get the order of linking.
    QSqlQuery query = m_database.prepare(uR"(CREATE TABLE IF NOT EXISTS user_identities (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        account_email TEXT NOT NULL,
        provider TEXT NOT NULL,
        email TEXT NOT NULL,
        linked_at INTEGER NOT NULL,
        UNIQUE (provider, email)))"_s);
    return m_database.exec(query);
}

// An account without identities gives an empty vector, which differs from nullopt for a failed
// query.
std::optional<std::vector<IdentityRecord>> IdentityTable::list(const QString &account) const
{
    QSqlQuery query = m_database.prepare(
        u"SELECT id, account_email, provider, email FROM user_identities WHERE account_email = :account ORDER BY id"_s);
    query.bindValue(u":account"_s, UserTable::normalizeEmail(account));
    if (!m_database.exec(query))
        return std::nullopt;
    std::vector<IdentityRecord> out;
    while (query.next())
        out.push_back(recordOf(query));
    return out;
}

// Nullopt covers both "not linked" and a failed query, so a caller can't tell them apart; the same
// goes for find.
std::optional<IdentityRecord> IdentityTable::findIdentity(const QString &provider, const QString &email) const
{
    QSqlQuery query = m_database.prepare(uR"(SELECT id, account_email, provider, email FROM user_identities
        WHERE provider = :provider AND email = :email)"_s);
    query.bindValue(u":provider"_s, provider);
    query.bindValue(u":email"_s, UserTable::normalizeEmail(email));
    if (!m_database.exec(query) || !query.next())
        return std::nullopt;
    return recordOf(query);
}

std::optional<IdentityRecord> IdentityTable::find(qint64 id) const
{
    QSqlQuery query = m_database.prepare(
        u"SELECT id, account_email, provider, email FROM user_identities WHERE id = :id"_s);
    query.bindValue(u":id"_s, id);
    if (!m_database.exec(query) || !query.next())
        return std::nullopt;
    return recordOf(query);
}

std::optional<qint64> IdentityTable::add(const QString &account, const QString &provider, const QString &email)
{
    // OR IGNORE turns a conflict with the UNIQUE constraint into an insert of zero rows instead of
    // an error.
    QSqlQuery query = m_database.prepare(uR"(INSERT OR IGNORE INTO user_identities
        (account_email, provider, email, linked_at) VALUES (:account, :provider, :email, :now))"_s);
    query.bindValue(u":account"_s, UserTable::normalizeEmail(account));
    query.bindValue(u":provider"_s, provider);
    query.bindValue(u":email"_s, UserTable::normalizeEmail(email));
    query.bindValue(u":now"_s, QDateTime::currentSecsSinceEpoch());
    // The row count has to be tested before lastInsertId is read: after an ignored insert SQLite
    // still reports the id of an earlier one. Linking an identity again to its own account gives
    // none as well.
    if (!m_database.exec(query) || query.numRowsAffected() != 1)
        return std::nullopt;
    return query.lastInsertId().toLongLong();
}

// False also when no row has this id, so a second removal of the same identity reports false.
bool IdentityTable::remove(qint64 id)
{
    QSqlQuery query = m_database.prepare(u"DELETE FROM user_identities WHERE id = :id"_s);
    query.bindValue(u":id"_s, id);
    return m_database.exec(query) && query.numRowsAffected() == 1;
}

// Unlike remove, this succeeds when there was nothing to delete.
bool IdentityTable::removeAll(const QString &account)
{
    QSqlQuery query = m_database.prepare(u"DELETE FROM user_identities WHERE account_email = :account"_s);
    query.bindValue(u":account"_s, UserTable::normalizeEmail(account));
    return m_database.exec(query);
}

} // namespace vantorel::standin
