/*
 * Stores announcements in one SQL table and turns its rows into JSON, either as full records or as
 * feed items for the enabled ones. ensureSchema comes first, since it creates the table and fills
 * an empty one with seeded messages. create and setEnabled check their JSON input, write, then
 * read the row back through byId, so the answer shows what was stored. Refusals and storage
 * failures travel in the returned RecordWrite.
 */
#include "storage/announcement_table.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QVariant>

#include "storage/database.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
// recordOf and feedItems read these columns by position, so a change in the order here must be
// made there too.
const QString kColumns = u"id, message, is_enabled, created_at"_s;

// Two days apart, so their order is fixed whatever the clock.
const char16_t *const kSeeded[] = {
    u"Scheduled maintenance this Sunday from 02:00 to 03:00 UTC.",
    u"New: the Trend Tracker now shows lifecycle alerts.",
    u"Reminder: never share your authenticator codes with anyone.",
};

// The query must already stand on a row. created_at is stored in epoch seconds and leaves as ISO
// text in UTC, so 0 reads 1970-01-01T00:00:00Z.
QJsonObject recordOf(const QSqlQuery &query)
{
    return QJsonObject{
        {u"id"_s, query.value(0).toLongLong()},
        {u"message"_s, query.value(1).toString()},
        {u"is_enabled"_s, query.value(2).toLongLong() != 0},
        {u"created_at"_s, QDateTime::fromSecsSinceEpoch(query.value(3).toLongLong(), Qt::UTC).toString(Qt::ISODate)},
    };
}
} // namespace

AnnouncementTable::AnnouncementTable(const Database &database)
    : m_database(database)
{
}

// Seeds go in only while the table is empty, so later starts add no duplicates. They are stored
// disabled: all() lists them, but feedItems leaves them out until setEnabled turns them on.
bool AnnouncementTable::ensureSchema() const
{
    QSqlQuery create = m_database.prepare(uR"(CREATE TABLE IF NOT EXISTS announcements (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        message TEXT NOT NULL,
        is_enabled INTEGER NOT NULL,
        created_at INTEGER NOT NULL))"_s);
    if (!m_database.exec(create))
        return false;
    QSqlQuery count = m_database.prepare(u"SELECT COUNT(*) FROM announcements"_s);
    if (!m_database.exec(count) || !count.next())
        return false;
    if (count.value(0).toLongLong() > 0)
        return true;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // With three messages the ages are 6, 4 and 2 days, so the last one in the array is the newest
    // and is listed first.
    qint64 age = qint64(std::size(kSeeded)) * 2 * 86400;
    for (const char16_t *message : kSeeded) {
        QSqlQuery insert =
            m_database.prepare(u"INSERT INTO announcements (message, is_enabled, created_at) VALUES (:message, 0, :at)"_s);
        insert.bindValue(u":message"_s, QString::fromUtf16(message));
        insert.bindValue(u":at"_s, now - age);
        age -= 2 * 86400;
        if (!m_database.exec(insert))
            return false;
    }
    return true;
}

// nullopt means the query failed; a table without rows gives an empty array. The id breaks ties
// between announcements created in the same second.
std::optional<QJsonArray> AnnouncementTable::all() const
{
    QSqlQuery query = m_database.prepare(u"SELECT "_s + kColumns + u" FROM announcements ORDER BY created_at DESC, id DESC"_s);
    if (!m_database.exec(query))
        return std::nullopt;
    QJsonArray out;
    while (query.next())
        out.append(recordOf(query));
    return out;
}

// Unlike all(), a failed query gives an empty array here. The zone shapes only the timestamp text;
// at_ms is the same instant in milliseconds, whatever the zone.
QJsonArray AnnouncementTable::feedItems(const QTimeZone &zone) const
{
    QSqlQuery query = m_database.prepare(u"SELECT "_s + kColumns
                                         + u" FROM announcements WHERE is_enabled = 1 ORDER BY created_at DESC, id DESC"_s);
    QJsonArray out;
    if (!m_database.exec(query))
        return out;
    while (query.next()) {
        // Row 7 gets "announcement:7". AUTOINCREMENT does not hand out a deleted row's id again,
        // so a key is not reused for another message.
        const QString key = u"announcement:"_s + QString::number(query.value(0).toLongLong());
        out.append(QJsonObject{
            {u"id"_s, query.value(0).toLongLong()},
            {u"alert_key"_s, key},
            {u"message"_s, query.value(1).toString()},
            {u"timestamp"_s, QDateTime::fromSecsSinceEpoch(query.value(3).toLongLong(), zone).toString(u"yyyy-MM-dd HH:mm:ss"_s)},
            {u"at_ms"_s, QJsonValue(query.value(3).toLongLong() * 1000)},
        });
    }
    return out;
}

// nullopt stands both for an id without a row and for a query that failed.
std::optional<QJsonObject> AnnouncementTable::byId(qint64 id) const
{
    QSqlQuery query = m_database.prepare(u"SELECT "_s + kColumns + u" FROM announcements WHERE id = :id"_s);
    query.bindValue(u":id"_s, id);
    if (!m_database.exec(query) || !query.next())
        return std::nullopt;
    return recordOf(query);
}

RecordWrite AnnouncementTable::create(const QJsonValue &message) const
{
    // toString gives an empty string for a value that is not a string, so trimming it is harmless
    // before the type check. Text made only of spaces is refused as empty.
    const QString text = message.toString().trimmed();
    if (!message.isString() || text.isEmpty())
        return RecordWrite::refused(422, u"announcement_message_required"_s, u"Announcement message is required"_s);
    // Counts code points, not UTF-16 units: an emoji outside the basic plane takes two units in a
    // QString but counts as one. Spaces trimmed from the ends do not count.
    if (text.toUcs4().size() > kMaxMessageLength) {
        RecordWrite refusal = RecordWrite::refused(422, u"field_length_invalid"_s,
                                                   u"message must be 1 to 500 characters"_s);
        refusal.params = QJsonObject{{u"field"_s, u"message"_s}, {u"minimum"_s, 1}, {u"maximum"_s, kMaxMessageLength}};
        return refusal;
    }
    QSqlQuery insert =
        m_database.prepare(u"INSERT INTO announcements (message, is_enabled, created_at) VALUES (:message, 1, :at)"_s);
    insert.bindValue(u":message"_s, text);
    insert.bindValue(u":at"_s, QDateTime::currentSecsSinceEpoch());
    if (!m_database.exec(insert))
        return RecordWrite::storageFailure();
    // The id comes from the insert query itself, so this must follow its successful run.
    return RecordWrite{.row = byId(insert.lastInsertId().toLongLong())};
}

// The id is checked before the value, so an unknown id with a bad value gets 404, not 422.
// created_at is left alone, so an announcement keeps its place in the order when switched on
// again.
RecordWrite AnnouncementTable::setEnabled(qint64 id, const QJsonValue &enabled) const
{
    if (!byId(id))
        return RecordWrite::refused(404, u"announcement_not_found"_s, u"Announcement not found"_s);
    // Only a JSON boolean passes; 1 or "true" is refused, where toBool would quietly turn either
    // into false.
    if (!enabled.isBool())
        return RecordWrite::refused(422, u"validation_failed"_s, u"is_enabled must be true or false"_s);
    QSqlQuery query = m_database.prepare(u"UPDATE announcements SET is_enabled = :enabled WHERE id = :id"_s);
    query.bindValue(u":enabled"_s, enabled.toBool() ? 1 : 0);
    query.bindValue(u":id"_s, id);
    if (!m_database.exec(query))
        return RecordWrite::storageFailure();
    return RecordWrite{.row = byId(id)};
}

} // namespace vantorel::standin
