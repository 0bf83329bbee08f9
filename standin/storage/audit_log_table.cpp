/*
 * Stores audit entries in an SQLite table and reads them back a page at a time, for one account or
 * for a search over all of them. append() removes secret-bearing keys from the details before they
 * become JSON text, so the reading methods return what is stored without filtering again. Both
 * readers first count all matches and then fetch one page in the same order, newest first.
 * createSchema() has to run before the other database methods.
 */
#include "storage/audit_log_table.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QVariant>

#include "storage/database.h"
#include "storage/user_table.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
// Four words count anywhere in the key, while "code" counts only as the whole key or as an ending
// after "_". So "accessToken" and "backup_codes" are dropped, but "codec" is kept.
bool namesSecret(const QString &key)
{
    const QString lower = key.toLower();
    for (const QString &word : {u"password"_s, u"secret"_s, u"token"_s, u"installation"_s}) {
        if (lower.contains(word))
            return true;
    }
    return lower == u"code"_s || lower.endsWith(u"_code"_s) || lower.endsWith(u"_codes"_s);
}

// Written as empty text, never as NULL, which the columns refuse.
QString textOf(const QString &text)
{
    return text.isNull() ? u""_s : text;
}

// Calls withoutSecrets() for objects and itself for array items, and withoutSecrets() calls back
// here for each value it keeps. An object inside nested arrays is thus reached as well; plain
// values pass unchanged.
QJsonValue cleaned(const QJsonValue &value)
{
    if (value.isObject())
        return AuditLogTable::withoutSecrets(value.toObject());
    if (!value.isArray())
        return value;
    QJsonArray items;
    for (const QJsonValue &item : value.toArray())
        items.append(cleaned(item));
    return items;
}
// Reads by position, so the SELECT lists in search() and pageOf() must keep the same seven columns
// in the same order.
AuditEntry entryOf(const QSqlQuery &rows)
{
    return AuditEntry{
        .id = rows.value(0).toLongLong(),
        .userEmail = rows.value(1).toString(),
        .action = rows.value(2).toString(),
        .createdAt = rows.value(3).toLongLong(),
        .ipAddress = rows.value(4).toString(),
        .userAgent = rows.value(5).toString(),
        .details = QJsonDocument::fromJson(rows.value(6).toString().toUtf8()).object(),
    };
}
} // namespace

AuditLogTable::AuditLogTable(const Database &database)
    : m_database(database)
{
}

// The index starts with user_email and goes on with created_at and id, which fits the filter and
// the sort order of pageOf().
bool AuditLogTable::createSchema() const
{
    QSqlQuery table = m_database.prepare(uR"(CREATE TABLE IF NOT EXISTS audit_log (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        user_email TEXT NOT NULL,
        action TEXT NOT NULL,
        created_at INTEGER NOT NULL,
        ip_address TEXT NOT NULL,
        user_agent TEXT NOT NULL,
        details TEXT NOT NULL))"_s);
    if (!m_database.exec(table))
        return false;
    // Prepared once the table exists.
    QSqlQuery index = m_database.prepare(
        u"CREATE INDEX IF NOT EXISTS audit_log_by_user ON audit_log (user_email, created_at, id)"_s);
    return m_database.exec(index);
}

// Drops a matching key together with its whole value, however deep that value is. The given object
// is left alone and a copy is returned.
QJsonObject AuditLogTable::withoutSecrets(const QJsonObject &details)
{
    QJsonObject out;
    for (auto it = details.begin(); it != details.end(); ++it) {
        if (!namesSecret(it.key()))
            out.insert(it.key(), cleaned(it.value()));
    }
    return out;
}

// The entry's id is ignored, as the table assigns one. The e-mail is normalized here and in
// pageOf(), so that both use the same key.
bool AuditLogTable::append(const AuditEntry &entry) const
{
    QSqlQuery query = m_database.prepare(uR"(
        INSERT INTO audit_log (user_email, action, created_at, ip_address, user_agent, details)
        VALUES (:email, :action, :created_at, :ip, :agent, :details))"_s);
    query.bindValue(u":email"_s, UserTable::normalizeEmail(entry.userEmail));
    query.bindValue(u":action"_s, entry.action);
    // Zero or a negative time means now, in epoch seconds.
    query.bindValue(u":created_at"_s, entry.createdAt > 0 ? entry.createdAt : QDateTime::currentSecsSinceEpoch());
    query.bindValue(u":ip"_s, textOf(entry.ipAddress));
    query.bindValue(u":agent"_s, textOf(entry.userAgent));
    query.bindValue(u":details"_s,
                    QString::fromUtf8(QJsonDocument(withoutSecrets(entry.details)).toJson(QJsonDocument::Compact)));
    return m_database.exec(query);
}

std::optional<AuditPage> AuditLogTable::search(const QString &text, int page, int pageSize) const
{
    // Text of spaces alone counts as no search and lists every entry.
    const QString needle = text.trimmed();
    QString escaped;
    // Makes LIKE's own signs literal: "50%_a" becomes "50\%\_a", and the pattern around it
    // "%50\%\_a%". The backslash needs escaping too, since the statement names it as the ESCAPE
    // sign.
    for (const QChar c : needle) {
        if (c == u'\\' || c == u'%' || c == u'_')
            escaped.append(u'\\');
        escaped.append(c);
    }
    const QString pattern = u'%' + escaped + u'%';
    // Only fixed texts go into the statement; the search is bound.
    const QString where = needle.isEmpty() ? QString()
                                           : uR"( WHERE user_email LIKE :search ESCAPE '\' OR action LIKE :search ESCAPE '\'
                                                 OR ip_address LIKE :search ESCAPE '\' OR details LIKE :search ESCAPE '\')"_s;
    // The same condition serves the count and the page, so total covers all matches and not just
    // those on this page.
    QSqlQuery count = m_database.prepare(u"SELECT COUNT(*) FROM audit_log"_s + where);
    if (!needle.isEmpty())
        count.bindValue(u":search"_s, pattern);
    if (!m_database.exec(count) || !count.next())
        return std::nullopt;
    AuditPage out;
    out.total = count.value(0).toLongLong();
    QSqlQuery rows = m_database.prepare(
        u"SELECT id, user_email, action, created_at, ip_address, user_agent, details FROM audit_log"_s + where
        + u" ORDER BY created_at DESC, id DESC LIMIT :limit OFFSET :offset"_s);
    // The placeholder exists only when there is a condition, so it is bound only then.
    if (!needle.isEmpty())
        rows.bindValue(u":search"_s, pattern);
    rows.bindValue(u":limit"_s, pageSize);
    // Pages start at 1: page 3 of 20 skips 40 rows. The cast comes before the multiplication,
    // which would otherwise be done in int and could overflow.
    rows.bindValue(u":offset"_s, qint64(page - 1) * pageSize);
    if (!m_database.exec(rows))
        return std::nullopt;
    while (rows.next())
        out.entries.push_back(entryOf(rows));
    return out;
}

// A page past the end gives no entries but still the full total; nullopt is kept for a failed
// statement.
std::optional<AuditPage> AuditLogTable::pageOf(const QString &email, int page, int pageSize) const
{
    const QString key = UserTable::normalizeEmail(email);
    QSqlQuery count = m_database.prepare(u"SELECT COUNT(*) FROM audit_log WHERE user_email = :email"_s);
    count.bindValue(u":email"_s, key);
    if (!m_database.exec(count) || !count.next())
        return std::nullopt;
    AuditPage out;
    out.total = count.value(0).toLongLong();
    // id settles the order of entries from the same second; without it, rows could move between
    // pages.
    QSqlQuery rows = m_database.prepare(uR"(
        SELECT id, user_email, action, created_at, ip_address, user_agent, details FROM audit_log
        WHERE user_email = :email ORDER BY created_at DESC, id DESC LIMIT :limit OFFSET :offset)"_s);
    rows.bindValue(u":email"_s, key);
    rows.bindValue(u":limit"_s, pageSize);
    rows.bindValue(u":offset"_s, qint64(page - 1) * pageSize);
    if (!m_database.exec(rows))
        return std::nullopt;
    while (rows.next())
        out.entries.push_back(entryOf(rows));
    return out;
}

} // namespace vantorel::standin
