/*
 * Keeps two SQL tables keyed by normalized email: one counts failed sign-ins and holds the lock,
 * the other holds a single reset code per address. createSchema has to succeed before the other
 * methods can work. A reset runs from issueResetCode through checkResetCode to spendResetCode; the
 * last two share matchingResetCode and differ in whether a miss costs an attempt. Times are whole
 * epoch seconds.
 */
#include "storage/account_access_table.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QVariant>

#include "storage/database.h"
#include "storage/token_crypto.h"
#include "storage/user_table.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
// The primary key on email is what the ON CONFLICT(email) upserts below depend on. A null
// locked_at means the address has failures but is not locked.
const char16_t *const kSchema[] = {
    uR"(CREATE TABLE IF NOT EXISTS login_failures (
        email TEXT PRIMARY KEY,
        failures INTEGER NOT NULL DEFAULT 0,
        locked_at INTEGER))",
    uR"(CREATE TABLE IF NOT EXISTS reset_codes (
        email TEXT PRIMARY KEY,
        salt BLOB NOT NULL,
        hash BLOB NOT NULL,
        expiry INTEGER NOT NULL,
        attempts INTEGER NOT NULL DEFAULT 0))",
};

qint64 now()
{
    return QDateTime::currentSecsSinceEpoch();
}

} // namespace

// Only a reference is kept, so the database must outlive this table.
AccountAccessTable::AccountAccessTable(const Database &database)
    : m_database(database)
{
}

bool AccountAccessTable::createSchema()
{
    for (const char16_t *statement : kSchema) {
        QSqlQuery query = m_database.prepare(QString::fromUtf16(statement));
        if (!m_database.exec(query))
            return false;
    }
    return true;
}

// The lock has no time limit: any non-null locked_at counts, whatever its age, until clearFailures
// deletes the row. An address without a row is not locked.
bool AccountAccessTable::isLocked(const QString &email) const
{
    QSqlQuery query = m_database.prepare(u"SELECT locked_at IS NOT NULL FROM login_failures WHERE email = :email"_s);
    query.bindValue(u":email"_s, UserTable::normalizeEmail(email));
    return m_database.exec(query) && query.next() && query.value(0).toBool();
}

// A transaction that yields no value is answered with 0, the same as a locked address.
int AccountAccessTable::recordFailure(const QString &email)
{
    // The count and the lock it leads to are written together.
    return m_database.transaction([this, &email] { return std::optional(countFailure(email)); }).value_or(0);
}

// Must run inside the transaction of recordFailure, so that no other write falls between the
// upsert, the read and the lock. The first failure inserts 1 and returns 4; the fifth makes the
// count 5, returns 0 and sets the lock.
int AccountAccessTable::countFailure(const QString &email)
{
    const QString key = UserTable::normalizeEmail(email);
    QSqlQuery count = m_database.prepare(uR"(
        INSERT INTO login_failures (email, failures) VALUES (:email, 1)
        ON CONFLICT(email) DO UPDATE SET failures = failures + 1)"_s);
    count.bindValue(u":email"_s, key);
    m_database.exec(count);
    QSqlQuery read = m_database.prepare(u"SELECT failures FROM login_failures WHERE email = :email"_s);
    read.bindValue(u":email"_s, key);
    // A count that cannot be read locks: failing open would lift the limit.
    const int failures = m_database.exec(read) && read.next() ? read.value(0).toInt() : kMaxFailures;
    // Failures past the limit stay at 0: a sixth gives 5 - 6 = -1, which is raised to 0.
    const int left = std::max(0, kMaxFailures - failures);
    if (left == 0) {
        // COALESCE keeps the time of the first lock when further failures arrive.
        QSqlQuery lock = m_database.prepare(
            u"UPDATE login_failures SET locked_at = COALESCE(locked_at, :stamp) WHERE email = :email"_s);
        lock.bindValue(u":stamp"_s, now());
        lock.bindValue(u":email"_s, key);
        m_database.exec(lock);
    }
    return left;
}

// Count and lock share one row, so a single delete drops both. Having no row to delete is still a
// success.
bool AccountAccessTable::clearFailures(const QString &email)
{
    QSqlQuery query = m_database.prepare(u"DELETE FROM login_failures WHERE email = :email"_s);
    query.bindValue(u":email"_s, UserTable::normalizeEmail(email));
    return m_database.exec(query);
}

QString AccountAccessTable::issueResetCode(const QString &email)
{
    // The upper bound is exclusive, so the draw is 0 to 999999; 42 becomes "000042".
    const QString code = QString::number(QRandomGenerator::system()->bounded(1000000)).rightJustified(6, u'0');
    const QByteArray salt = randomBytes(16);
    // A new code while the last one is still live carries on its wrong attempts: asking again
    // gives no fresh guesses. Only once the last code has expired does the count start over.
    QSqlQuery query = m_database.prepare(uR"(
        INSERT INTO reset_codes (email, salt, hash, expiry, attempts) VALUES (:email, :salt, :hash, :expiry, 0)
        ON CONFLICT(email) DO UPDATE SET salt = excluded.salt, hash = excluded.hash, expiry = excluded.expiry,
            attempts = CASE WHEN reset_codes.expiry > :now THEN reset_codes.attempts ELSE 0 END)"_s);
    query.bindValue(u":email"_s, UserTable::normalizeEmail(email));
    query.bindValue(u":salt"_s, salt);
    query.bindValue(u":hash"_s, saltedHash(salt, code));
    // In the upsert, reset_codes.expiry still means the old row's value, although the same SET
    // replaces it. With 3 misses on a live code, the new code starts at 3 and has 2 left.
    query.bindValue(u":expiry"_s, now() + kResetCodeLifetimeSeconds);
    query.bindValue(u":now"_s, now());
    return m_database.exec(query) ? code : QString();
}

// An absent row, a failed read, an expired or used-up code and a mismatch all give nullopt, so
// callers cannot tell them apart.
std::optional<QByteArray> AccountAccessTable::matchingResetCode(const QString &email, const QString &code,
                                                               bool countMiss)
{
    const QString key = UserTable::normalizeEmail(email);
    QSqlQuery read = m_database.prepare(
        u"SELECT salt, hash, expiry, attempts FROM reset_codes WHERE email = :email"_s);
    read.bindValue(u":email"_s, key);
    if (!m_database.exec(read) || !read.next())
        return std::nullopt;
    const QByteArray salt = read.value(0).toByteArray();
    const QByteArray hash = read.value(1).toByteArray();
    const qint64 expiry = read.value(2).toLongLong();
    const int attempts = read.value(3).toInt();
    // A code issued at second 1000 expires at 1900: it still works at 1899 but not at 1900. After
    // the fifth miss even the right code is refused. Neither case adds to the attempts.
    if (expiry <= now() || attempts >= kMaxResetAttempts)
        return std::nullopt;
    // The salt and code must go in the same order as in issueResetCode, or no code would match.
    if (!constantTimeEqual(saltedHash(salt, code), hash)) {
        if (countMiss) {
            QSqlQuery count = m_database.prepare(u"UPDATE reset_codes SET attempts = attempts + 1 WHERE email = :email"_s);
            count.bindValue(u":email"_s, key);
            m_database.exec(count);
        }
        return std::nullopt;
    }
    return hash;
}

bool AccountAccessTable::checkResetCode(const QString &email, const QString &code)
{
    return matchingResetCode(email, code, true).has_value();
}

bool AccountAccessTable::spendResetCode(const QString &email, const QString &code)
{
    // A miss here costs no attempt; only checkResetCode counts them.
    const std::optional<QByteArray> hash = matchingResetCode(email, code, false);
    if (!hash)
        return false;
    // By its hash: a code asked for since the check is not the one spent.
    QSqlQuery remove = m_database.prepare(u"DELETE FROM reset_codes WHERE email = :email AND hash = :hash"_s);
    remove.bindValue(u":email"_s, UserTable::normalizeEmail(email));
    remove.bindValue(u":hash"_s, *hash);
    // A delete that matches nothing also succeeds, so the row count decides: a second spend of the
    // same code returns false.
    return m_database.exec(remove) && remove.numRowsAffected() == 1;
}

} // namespace vantorel::standin
