/*
 * Stores and reads the accounts in the users table, with one prepared statement for nearly every
 * operation. Addresses are normalized on each write and lookup, so the methods agree on the key
 * whatever spelling the caller passes. Reads of whole accounts share selectColumns and readRow,
 * which depend on the same column order. createSchema has to run before them, since they name
 * columns it may have to add. Activation and approval are linked: the updates that activate an
 * account also clear its pending approval.
 */
#include "storage/user_table.h"

#include <QDateTime>
#include <QStringList>
#include <QVariant>

#include "storage/database.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
// The profile columns that both seeds write.
void bindProfile(QSqlQuery &query, const UserRecord &user)
{
    query.bindValue(u":email"_s, UserTable::normalizeEmail(user.email));
    query.bindValue(u":name"_s, user.name);
    query.bindValue(u":timezone"_s, user.timezone);
    query.bindValue(u":is_admin"_s, user.isAdmin);
    query.bindValue(u":is_subadmin"_s, user.isSubadmin);
    query.bindValue(u":is_vip"_s, user.vipLevel);
    query.bindValue(u":is_active"_s, user.isActive);
    query.bindValue(u":totp_enabled"_s, user.totpEnabled);
}
} // namespace

// Approval state, participation end, row number and creation time are left out of this object.
// is_vip carries the numeric level, not a flag.
QJsonObject UserRecord::profileJson() const
{
    return QJsonObject{
        {u"email"_s, email},
        {u"name"_s, name},
        {u"timezone"_s, timezone},
        {u"is_admin"_s, isAdmin},
        {u"is_subadmin"_s, isSubadmin},
        {u"is_vip"_s, vipLevel},
        {u"is_active"_s, isActive},
        {u"has_password"_s, hasPassword},
        {u"totp_enabled"_s, totpEnabled},
    };
}

UserTable::UserTable(const Database &database)
    : m_database(database)
{
}

bool UserTable::createSchema()
{
    // Extends an existing users table and does not create one: without the table this query
    // returns no rows and the first ALTER TABLE fails.
    QSqlQuery columns = m_database.prepare(u"SELECT name FROM pragma_table_info('users')"_s);
    if (!m_database.exec(columns))
        return false;
    // The names are collected before anything is altered, so both checks below look at the table
    // as it was at the start.
    QStringList present;
    while (columns.next())
        present.append(columns.value(0).toString());
    return m_database.transaction([&] {
        if (!present.contains(u"approval_pending"_s)) {
            // Before the column, an inactive account could only be one waiting for approval.
            // Prepared one after the other: SQLite prepares against the columns that exist then.
            QSqlQuery add = m_database.prepare(
                u"ALTER TABLE users ADD COLUMN approval_pending INTEGER NOT NULL DEFAULT 0"_s);
            if (!m_database.exec(add))
                return false;
            // Runs only together with adding the column. Repeated on a later start, it would turn
            // deactivated accounts back into ones waiting for approval.
            QSqlQuery backfill = m_database.prepare(u"UPDATE users SET approval_pending = 1 WHERE is_active = 0"_s);
            if (!m_database.exec(backfill))
                return false;
        }
        if (!present.contains(u"expired_on"_s)) {
            // Stays nullable, with NULL standing for no end, so existing rows need no backfill.
            QSqlQuery add = m_database.prepare(u"ALTER TABLE users ADD COLUMN expired_on INTEGER"_s);
            if (!m_database.exec(add))
                return false;
        }
        return true;
    });
}

QString UserTable::normalizeEmail(const QString &email)
{
    return email.trimmed().toLower();
}

// For an existing address only the three password columns change; the bound profile values and
// created_at then go unused. The conflict clause relies on email being unique in users.
bool UserTable::seed(const UserRecord &user, const PasswordHash &password)
{
    QSqlQuery query = m_database.prepare(uR"(
        INSERT INTO users (email, name, timezone, is_admin, is_subadmin, is_vip, is_active,
                           totp_enabled, password_salt, password_hash, password_iterations, created_at)
        VALUES (:email, :name, :timezone, :is_admin, :is_subadmin, :is_vip, :is_active,
                :totp_enabled, :salt, :hash, :iterations, :created_at)
        ON CONFLICT(email) DO UPDATE SET password_salt = excluded.password_salt,
            password_hash = excluded.password_hash, password_iterations = excluded.password_iterations)"_s);
    bindProfile(query, user);
    query.bindValue(u":salt"_s, password.salt);
    query.bindValue(u":hash"_s, password.hash);
    query.bindValue(u":iterations"_s, password.iterations);
    query.bindValue(u":created_at"_s, QDateTime::currentSecsSinceEpoch());
    return m_database.exec(query);
}

// Order and count are a contract: readRow takes these by position, and UserDirectory places its
// own columns after the thirteen listed here. A new column has to be added in all three places.
// The ninth entry is computed, so the hash itself is not read.
QString UserTable::selectColumns()
{
    return u"u.email, u.name, u.timezone, u.is_admin, u.is_subadmin, u.is_vip, u.is_active, u.totp_enabled, "
           u"u.password_hash IS NOT NULL AND length(u.password_hash) > 0, u.approval_pending, u.expired_on, "
           u"u.rowid, u.created_at"_s;
}

// first is the position of u.email in the result, for queries that select other columns ahead of
// these; with first = 2 the name is read from column 3. The query must already stand on a row.
UserRecord UserTable::readRow(const QSqlQuery &query, int first)
{
    const auto at = [&query, first](int i) { return query.value(first + i); };
    UserRecord user;
    user.email = at(0).toString();
    user.name = at(1).toString();
    user.timezone = at(2).toString();
    user.isAdmin = at(3).toBool();
    user.isSubadmin = at(4).toBool();
    user.vipLevel = at(5).toInt();
    user.isActive = at(6).toBool();
    user.totpEnabled = at(7).toBool();
    user.hasPassword = at(8).toBool();
    user.approvalPending = at(9).toBool();
    // NULL has to stay none, because toLongLong would turn it into 0, a date in 1970.
    if (!at(10).isNull())
        user.expiredOn = at(10).toLongLong();
    user.id = at(11).toLongLong();
    user.createdAt = at(12).toLongLong();
    return user;
}

// None covers both an unknown address and a failed query.
std::optional<UserRecord> UserTable::find(const QString &email) const
{
    QSqlQuery query = m_database.prepare(u"SELECT "_s + selectColumns() + u" FROM users u WHERE u.email = :email"_s);
    query.bindValue(u":email"_s, normalizeEmail(email));
    if (!m_database.exec(query) || !query.next())
        return std::nullopt;
    return readRow(query);
}

std::optional<UserRecord> UserTable::findById(qint64 id) const
{
    QSqlQuery query = m_database.prepare(u"SELECT "_s + selectColumns() + u" FROM users u WHERE u.rowid = :id"_s);
    query.bindValue(u":id"_s, id);
    if (!m_database.exec(query) || !query.next())
        return std::nullopt;
    return readRow(query);
}

std::optional<PasswordHash> UserTable::passwordOf(const QString &email) const
{
    QSqlQuery query = m_database.prepare(
        u"SELECT password_salt, password_hash, password_iterations FROM users WHERE email = :email"_s);
    query.bindValue(u":email"_s, normalizeEmail(email));
    // An account stored without a password has a NULL hash and gives none, just like an unknown
    // address, so callers cannot tell the two apart here.
    if (!m_database.exec(query) || !query.next() || query.value(1).isNull())
        return std::nullopt;
    return PasswordHash{query.value(0).toByteArray(), query.value(1).toByteArray(), query.value(2).toInt()};
}

// Role flags, level and totp_enabled are written as 0 whatever the record holds, so a new account
// cannot start with rights. From the record come the address, name, time zone and active flag.
bool UserTable::create(const UserRecord &user, const PasswordHash &password)
{
    QSqlQuery query = m_database.prepare(uR"(
        INSERT OR IGNORE INTO users (email, name, timezone, is_admin, is_subadmin, is_vip, is_active,
                                     totp_enabled, password_salt, password_hash, password_iterations, created_at,
                                     approval_pending)
        VALUES (:email, :name, :timezone, 0, 0, 0, :is_active, 0, :salt, :hash, :iterations, :created_at,
                :pending))"_s);
    query.bindValue(u":email"_s, normalizeEmail(user.email));
    query.bindValue(u":name"_s, user.name);
    query.bindValue(u":timezone"_s, user.timezone);
    query.bindValue(u":is_active"_s, user.isActive);
    // An account created inactive waits for approval, and one created active does not.
    query.bindValue(u":pending"_s, !user.isActive);
    query.bindValue(u":salt"_s, password.salt);
    query.bindValue(u":hash"_s, password.hash);
    query.bindValue(u":iterations"_s, password.iterations);
    query.bindValue(u":created_at"_s, QDateTime::currentSecsSinceEpoch());
    // OR IGNORE makes a taken address succeed without inserting, so the row count is what tells a
    // new account from an existing one.
    return m_database.exec(query) && query.numRowsAffected() == 1;
}

std::optional<qint64> UserTable::idOf(const QString &email) const
{
    QSqlQuery query = m_database.prepare(u"SELECT rowid FROM users WHERE email = :email"_s);
    query.bindValue(u":email"_s, normalizeEmail(email));
    if (!m_database.exec(query) || !query.next())
        return std::nullopt;
    return query.value(0).toLongLong();
}

// Replaces salt, hash and iterations in one statement, since a hash can only be checked with the
// salt and count it was made with.
bool UserTable::setPassword(const QString &email, const PasswordHash &password)
{
    QSqlQuery query = m_database.prepare(uR"(
        UPDATE users SET password_salt = :salt, password_hash = :hash, password_iterations = :iterations
        WHERE email = :email)"_s);
    query.bindValue(u":salt"_s, password.salt);
    query.bindValue(u":hash"_s, password.hash);
    query.bindValue(u":iterations"_s, password.iterations);
    query.bindValue(u":email"_s, normalizeEmail(email));
    // SQLite counts matched rows even when the values stay the same, so setting equal values still
    // returns true; zero means there is no such account.
    return m_database.exec(query) && query.numRowsAffected() == 1;
}

bool UserTable::updateProfile(const QString &email, const QString &name, const QString &timezone)
{
    QSqlQuery query = m_database.prepare(u"UPDATE users SET name = :name, timezone = :timezone WHERE email = :email"_s);
    query.bindValue(u":name"_s, name);
    query.bindValue(u":timezone"_s, timezone);
    query.bindValue(u":email"_s, normalizeEmail(email));
    return m_database.exec(query) && query.numRowsAffected() == 1;
}

// With isActive true and the rest none, only is_active becomes 1 and approval_pending 0. With
// isActive none or false, a pending approval stays as it is.
bool UserTable::setRoles(const QString &email, std::optional<bool> isAdmin, std::optional<bool> isSubadmin,
                         std::optional<bool> isActive, std::optional<int> vipLevel)
{
    // COALESCE keeps a column whose value is bound as NULL.
    QSqlQuery query = m_database.prepare(uR"(
        UPDATE users SET is_admin = COALESCE(:is_admin, is_admin), is_subadmin = COALESCE(:is_subadmin, is_subadmin),
            is_active = COALESCE(:is_active, is_active), is_vip = COALESCE(:is_vip, is_vip),
            approval_pending = CASE WHEN COALESCE(:is_active, 0) = 1 THEN 0 ELSE approval_pending END
        WHERE email = :email)"_s);
    // An empty QVariant binds as NULL, which COALESCE reads as keep. A given false is bound as 0
    // and does overwrite the column.
    const auto bind = [&query](const QString &key, std::optional<bool> value) {
        query.bindValue(key, value ? QVariant(int(*value)) : QVariant());
    };
    bind(u":is_admin"_s, isAdmin);
    bind(u":is_subadmin"_s, isSubadmin);
    bind(u":is_active"_s, isActive);
    query.bindValue(u":is_vip"_s, vipLevel ? QVariant(*vipLevel) : QVariant());
    query.bindValue(u":email"_s, normalizeEmail(email));
    return m_database.exec(query) && query.numRowsAffected() == 1;
}

bool UserTable::setActive(const QString &email, bool active)
{
    // The same value is used twice: it sets the flag and decides whether approval_pending is
    // cleared. Deactivating an approved account leaves approval_pending at 0, so it lists as
    // inactive and not as pending.
    QSqlQuery query = m_database.prepare(uR"(
        UPDATE users SET is_active = :active, approval_pending = CASE WHEN :active = 1 THEN 0 ELSE approval_pending END
        WHERE email = :email)"_s);
    query.bindValue(u":active"_s, int(active));
    query.bindValue(u":email"_s, normalizeEmail(email));
    return m_database.exec(query) && query.numRowsAffected() == 1;
}

// Level and end are always written together. Unlike in setRoles, none does not keep the old value
// here: it stores NULL and removes an earlier end.
bool UserTable::setParticipation(const QString &email, int level, std::optional<qint64> expiredOn)
{
    QSqlQuery query = m_database.prepare(u"UPDATE users SET is_vip = :level, expired_on = :until WHERE email = :email"_s);
    query.bindValue(u":level"_s, level);
    query.bindValue(u":until"_s, expiredOn ? QVariant(*expiredOn) : QVariant());
    query.bindValue(u":email"_s, normalizeEmail(email));
    return m_database.exec(query) && query.numRowsAffected() == 1;
}

// An existing account is left entirely unchanged, and the call still returns true, so seeding can
// be repeated. The password columns are not named in the insert.
bool UserTable::seedWithoutPassword(const UserRecord &user)
{
    QSqlQuery query = m_database.prepare(uR"(
        INSERT OR IGNORE INTO users (email, name, timezone, is_admin, is_subadmin, is_vip, is_active, totp_enabled,
                                     approval_pending, expired_on, created_at)
        VALUES (:email, :name, :timezone, :is_admin, :is_subadmin, :is_vip, :is_active, :totp_enabled,
                :pending, :expired_on, :created_at))"_s);
    bindProfile(query, user);
    query.bindValue(u":pending"_s, user.approvalPending);
    query.bindValue(u":expired_on"_s, user.expiredOn ? QVariant(*user.expiredOn) : QVariant());
    // A record without a creation time has 0 here and gets the current time; a positive value is
    // kept, which lets seeds fix the order of the list.
    query.bindValue(u":created_at"_s, user.createdAt > 0 ? user.createdAt : QDateTime::currentSecsSinceEpoch());
    return m_database.exec(query);
}

// The account is active at once and has no role flags, whatever the record says. Unlike create,
// this also returns true when the address already exists, and that account stays as it was.
bool UserTable::createWithoutPassword(const UserRecord &user)
{
    QSqlQuery query = m_database.prepare(uR"(
        INSERT OR IGNORE INTO users (email, name, timezone, is_admin, is_subadmin, is_vip, is_active, totp_enabled,
                                     created_at)
        VALUES (:email, :name, :timezone, 0, 0, 0, 1, 0, :created_at))"_s);
    query.bindValue(u":email"_s, normalizeEmail(user.email));
    query.bindValue(u":name"_s, user.name);
    query.bindValue(u":timezone"_s, user.timezone);
    query.bindValue(u":created_at"_s, QDateTime::currentSecsSinceEpoch());
    return m_database.exec(query);
}

// Deleting the same address a second time returns false, because no row matches any more.
bool UserTable::remove(const QString &email)
{
    QSqlQuery query = m_database.prepare(u"DELETE FROM users WHERE email = :email"_s);
    query.bindValue(u":email"_s, normalizeEmail(email));
    return m_database.exec(query) && query.numRowsAffected() == 1;
}

} // namespace vantorel::standin
