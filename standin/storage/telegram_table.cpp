/*
 * Keeps each account's Telegram request in SQLite: one row with the username and the two selection
 * flags, and one row per service for its state. Selection and state are written separately, and
 * find brings them together in a TelegramSubscription, which toJson turns into the answer. The
 * request row is what makes an account known to find, so setStatus creates it before it writes a
 * state. A third table holds a single row with the switch for invites. ensureSchema has to run
 * before the other methods of the table.
 */
#include "storage/telegram_table.h"

#include <QDateTime>
#include <QJsonArray>

#include "storage/database.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {

// The order here is also the order of active_services in toJson, and a stored service that is not
// listed here does not appear in the answer.
const QStringList &telegramServiceKeys()
{
    static const QStringList keys{u"trend_summaries"_s, u"trend_status"_s};
    return keys;
}

// Exact and case-sensitive. setStatus stores the text it is given, so a status from outside has to
// be checked with this first.
bool isTelegramServiceStatus(const QString &status)
{
    return status == u"PENDING"_s || status == u"ACTIVE"_s || status == u"UNSUBSCRIBED"_s;
}

// With trend_summaries ACTIVE and trend_status PENDING, active_services holds only trend_summaries
// while service_statuses holds both. The two flags are the selection and do not depend on the
// states.
QJsonObject TelegramSubscription::toJson() const
{
    QJsonArray active;
    QJsonObject statusMap;
    for (const QString &key : telegramServiceKeys()) {
        const QString status = statuses.value(key);
        // A service without a stored state is left out of the map instead of being sent as an
        // empty text.
        if (status.isEmpty())
            continue;
        statusMap.insert(key, status);
        if (status == u"ACTIVE"_s)
            active.append(key);
    }
    return {{u"telegram_id"_s, telegramId},
            {u"trend_summaries"_s, trendSummaries},
            {u"trend_status"_s, trendStatus},
            {u"active_services"_s, active},
            {u"service_statuses"_s, statusMap}};
}

TelegramTable::TelegramTable(const Database &database)
    : m_database(database)
{
}

// Can run at each start: existing tables stay, and INSERT OR IGNORE keeps an invite setting that
// was changed earlier. The CHECK on id limits the settings to one row.
bool TelegramTable::ensureSchema() const
{
    // One statement at a time: SQLite prepares against the tables that exist at that moment.
    const QString statements[] = {
        uR"(CREATE TABLE IF NOT EXISTS telegram_requests (
            email TEXT PRIMARY KEY,
            telegram_id TEXT NOT NULL,
            trend_summaries INTEGER NOT NULL,
            trend_status INTEGER NOT NULL,
            updated_at INTEGER NOT NULL))"_s,
        uR"(CREATE TABLE IF NOT EXISTS telegram_services (
            email TEXT NOT NULL,
            service TEXT NOT NULL,
            status TEXT NOT NULL,
            PRIMARY KEY (email, service)))"_s,
        uR"(CREATE TABLE IF NOT EXISTS telegram_settings (
            id INTEGER PRIMARY KEY CHECK (id = 1),
            invites_enabled INTEGER NOT NULL))"_s,
        u"INSERT OR IGNORE INTO telegram_settings (id, invites_enabled) VALUES (1, 1)"_s,
    };
    for (const QString &statement : statements) {
        QSqlQuery query = m_database.prepare(statement);
        if (!m_database.exec(query))
            return false;
    }
    return true;
}

// An empty result has two meanings, told apart by failed: false for an account without a request
// row, true for a failed query. The emails are compared as given, so callers have to use one
// spelling throughout.
std::optional<TelegramSubscription> TelegramTable::find(const QString &email, bool &failed) const
{
    failed = false;
    QSqlQuery query = m_database.prepare(
        u"SELECT telegram_id, trend_summaries, trend_status FROM telegram_requests WHERE email = :email"_s);
    query.bindValue(u":email"_s, email);
    if (!m_database.exec(query)) {
        failed = true;
        return std::nullopt;
    }
    if (!query.next())
        return std::nullopt;
    TelegramSubscription subscription{.telegramId = query.value(0).toString(),
                                      .trendSummaries = query.value(1).toBool(),
                                      .trendStatus = query.value(2).toBool()};
    // A failure here discards the request read above, so that a subscription without its states is
    // not taken for the full one.
    QSqlQuery services = m_database.prepare(u"SELECT service, status FROM telegram_services WHERE email = :email"_s);
    services.bindValue(u":email"_s, email);
    if (!m_database.exec(services)) {
        failed = true;
        return std::nullopt;
    }
    while (services.next())
        subscription.statuses.insert(services.value(0).toString(), services.value(1).toString());
    return subscription;
}

// A repeated request overwrites the username, both flags and the time. The states in
// telegram_services are not touched; setStatus writes those.
bool TelegramTable::saveRequest(const QString &email, const QString &telegramId, bool trendSummaries,
                                bool trendStatus) const
{
    QSqlQuery query = m_database.prepare(uR"(
        INSERT INTO telegram_requests (email, telegram_id, trend_summaries, trend_status, updated_at)
        VALUES (:email, :id, :summaries, :status, :now)
        ON CONFLICT (email) DO UPDATE SET telegram_id = excluded.telegram_id,
            trend_summaries = excluded.trend_summaries, trend_status = excluded.trend_status,
            updated_at = excluded.updated_at)"_s);
    query.bindValue(u":email"_s, email);
    query.bindValue(u":id"_s, telegramId);
    query.bindValue(u":summaries"_s, trendSummaries ? 1 : 0);
    query.bindValue(u":status"_s, trendStatus ? 1 : 0);
    query.bindValue(u":now"_s, QDateTime::currentMSecsSinceEpoch());
    return m_database.exec(query);
}

// OR IGNORE leaves an existing request as it is, its updated_at included. Only a missing one gets
// the empty username and both flags off.
bool TelegramTable::ensureRow(const QString &email) const
{
    QSqlQuery query = m_database.prepare(uR"(
        INSERT OR IGNORE INTO telegram_requests (email, telegram_id, trend_summaries, trend_status, updated_at)
        VALUES (:email, '', 0, 0, :now))"_s);
    query.bindValue(u":email"_s, email);
    query.bindValue(u":now"_s, QDateTime::currentMSecsSinceEpoch());
    return m_database.exec(query);
}

// find looks at telegram_requests first, so a state without a request row would stay invisible.
// Both writes therefore share one transaction.
bool TelegramTable::setStatus(const QString &email, const QString &service, const QString &status) const
{
    return m_database.transaction([&] { return ensureRow(email) && writeStatus(email, service, status); });
}

// The key is the pair of email and service, so a new state replaces the old one and the account's
// other service keeps its own.
bool TelegramTable::writeStatus(const QString &email, const QString &service, const QString &status) const
{
    QSqlQuery query = m_database.prepare(uR"(
        INSERT INTO telegram_services (email, service, status) VALUES (:email, :service, :status)
        ON CONFLICT (email, service) DO UPDATE SET status = excluded.status)"_s);
    query.bindValue(u":email"_s, email);
    query.bindValue(u":service"_s, service);
    query.bindValue(u":status"_s, status);
    return m_database.exec(query);
}

bool TelegramTable::unsubscribe(const QString &email, const QString &service) const
{
    // setStatus opens a transaction of its own inside this one, so the code relies on
    // Database::transaction being nestable. State and flag have to change together, or the account
    // would show as unsubscribed and still selected.
    return m_database.transaction([&] {
        if (!setStatus(email, service, u"UNSUBSCRIBED"_s))
            return false;
        // The column is picked from the two known keys, never taken from the request.
        const QString sql = service == u"trend_summaries"_s
                                ? u"UPDATE telegram_requests SET trend_summaries = 0 WHERE email = :email"_s
                                : u"UPDATE telegram_requests SET trend_status = 0 WHERE email = :email"_s;
        QSqlQuery query = m_database.prepare(sql);
        query.bindValue(u":email"_s, email);
        return m_database.exec(query);
    });
}

// A failed query or a missing settings row reads as switched off.
bool TelegramTable::invitesEnabled() const
{
    QSqlQuery query = m_database.prepare(u"SELECT invites_enabled FROM telegram_settings WHERE id = 1"_s);
    return m_database.exec(query) && query.next() && query.value(0).toBool();
}

// An UPDATE alone is enough because ensureSchema has put the row with id 1 in place; without that
// row nothing would be stored.
bool TelegramTable::setInvitesEnabled(bool enabled) const
{
    QSqlQuery query = m_database.prepare(u"UPDATE telegram_settings SET invites_enabled = :enabled WHERE id = 1"_s);
    query.bindValue(u":enabled"_s, enabled ? 1 : 0);
    return m_database.exec(query);
}

} // namespace vantorel::standin
