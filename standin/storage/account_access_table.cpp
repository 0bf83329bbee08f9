#include "storage/account_access_table.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QRandomGenerator>
#include <QVariant>

#include "storage/database.h"
#include "storage/user_table.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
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

QByteArray saltedHash(const QByteArray &salt, const QString &code)
{
    return QCryptographicHash::hash(QByteArray(salt + code.toUtf8()), QCryptographicHash::Sha256);
}

bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return difference == 0;
}
} // namespace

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

bool AccountAccessTable::isLocked(const QString &email) const
{
    QSqlQuery query = m_database.prepare(u"SELECT locked_at IS NOT NULL FROM login_failures WHERE email = :email"_s);
    query.bindValue(u":email"_s, UserTable::normalizeEmail(email));
    return m_database.exec(query) && query.next() && query.value(0).toBool();
}

int AccountAccessTable::recordFailure(const QString &email)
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
    const int left = std::max(0, kMaxFailures - failures);
    if (left == 0) {
        QSqlQuery lock = m_database.prepare(
            u"UPDATE login_failures SET locked_at = COALESCE(locked_at, :stamp) WHERE email = :email"_s);
        lock.bindValue(u":stamp"_s, now());
        lock.bindValue(u":email"_s, key);
        m_database.exec(lock);
    }
    return left;
}

bool AccountAccessTable::clearFailures(const QString &email)
{
    QSqlQuery query = m_database.prepare(u"DELETE FROM login_failures WHERE email = :email"_s);
    query.bindValue(u":email"_s, UserTable::normalizeEmail(email));
    return m_database.exec(query);
}

QString AccountAccessTable::issueResetCode(const QString &email)
{
    const QString code = QString::number(QRandomGenerator::system()->bounded(1000000)).rightJustified(6, u'0');
    QByteArray salt(16, Qt::Uninitialized);
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    QSqlQuery query = m_database.prepare(uR"(
        INSERT INTO reset_codes (email, salt, hash, expiry, attempts) VALUES (:email, :salt, :hash, :expiry, 0)
        ON CONFLICT(email) DO UPDATE SET salt = excluded.salt, hash = excluded.hash, expiry = excluded.expiry,
            attempts = 0)"_s);
    query.bindValue(u":email"_s, UserTable::normalizeEmail(email));
    query.bindValue(u":salt"_s, salt);
    query.bindValue(u":hash"_s, saltedHash(salt, code));
    query.bindValue(u":expiry"_s, now() + kResetCodeLifetimeSeconds);
    return m_database.exec(query) ? code : QString();
}

bool AccountAccessTable::consumeResetCode(const QString &email, const QString &code)
{
    const QString key = UserTable::normalizeEmail(email);
    QSqlQuery read = m_database.prepare(
        u"SELECT salt, hash, expiry, attempts FROM reset_codes WHERE email = :email"_s);
    read.bindValue(u":email"_s, key);
    if (!m_database.exec(read) || !read.next())
        return false;
    const QByteArray salt = read.value(0).toByteArray();
    const QByteArray hash = read.value(1).toByteArray();
    const qint64 expiry = read.value(2).toLongLong();
    const int attempts = read.value(3).toInt();
    if (expiry <= now() || attempts >= kMaxResetAttempts)
        return false;
    if (!sameBytes(saltedHash(salt, code), hash)) {
        QSqlQuery count = m_database.prepare(u"UPDATE reset_codes SET attempts = attempts + 1 WHERE email = :email"_s);
        count.bindValue(u":email"_s, key);
        m_database.exec(count);
        return false;
    }
    QSqlQuery remove = m_database.prepare(u"DELETE FROM reset_codes WHERE email = :email"_s);
    remove.bindValue(u":email"_s, key);
    return m_database.exec(remove);
}

} // namespace vantorel::standin
