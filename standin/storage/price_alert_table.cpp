/*
 * Stores price alerts in one SQLite table and converts between rows and PriceAlertRecord. Reads
 * share a single select, which runs a caller's condition and maps each row by column position;
 * insert and update share the binding of the fields they both write. Addresses are normalized on
 * the way in and in the lookups, and the statements that read, change or delete alerts name the
 * account, so an id alone reaches nothing. Optional fields travel as SQL nulls in both directions.
 * ensureSchema comes first, and seedWhenEmpty needs the table to exist.
 */
#include "storage/price_alert_table.h"

#include <cmath>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>
#include <QVariant>

#include "storage/database.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
// recordFrom reads these columns by position, 0 for id up to 11 for arms_again_at_ms, so a change
// of order or a new column has to be made in both places.
const QString kColumns = u"id, email, symbol, direction, target_json, frequency, enabled, armed, trigger_count, "
                         "last_triggered_at_ms, last_triggered_price, arms_again_at_ms"_s;

// A lone value travels inside an array: QJsonDocument holds only objects and arrays.
QString targetText(const std::optional<QJsonValue> &target)
{
    if (!target)
        return {};
    // The brackets are cut off again after writing: the number 5 becomes [5] and is stored as 5,
    // while the text "abc" becomes ["abc"] and is stored with its quotes. The quotes are what
    // keeps a text "5" apart from the number 5.
    const QByteArray array = QJsonDocument(QJsonArray{*target}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

std::optional<QJsonValue> targetFrom(const QVariant &column)
{
    if (column.isNull())
        return std::nullopt;
    // Puts back the brackets that targetText removed. Text that does not parse gives a document
    // that is no array, and empty text gives an empty array; both count as no target. A stored
    // JSON null is different: it comes back as a present target holding null.
    const QJsonDocument document = QJsonDocument::fromJson("[" + column.toString().toUtf8() + "]");
    if (!document.isArray() || document.array().isEmpty())
        return std::nullopt;
    return document.array().first();
}

template <typename T>
QVariant orNull(const std::optional<T> &value)
{
    // An invalid QVariant is bound as SQL NULL, which optionalFrom reads back as an empty
    // optional. A zero therefore stays distinct from a value that was never set.
    return value ? QVariant::fromValue(*value) : QVariant();
}

template <typename T>
std::optional<T> optionalFrom(const QVariant &column)
{
    if (column.isNull())
        return std::nullopt;
    return column.value<T>();
}

// Binds the fields that insert and update have in common. Both statements must contain each of
// these placeholders; the e-mail address, and the id for an update, are bound by the callers.
void bindFields(QSqlQuery &query, const PriceAlertRecord &record)
{
    query.bindValue(u":symbol"_s, record.symbol);
    query.bindValue(u":direction"_s, record.direction);
    query.bindValue(u":target_json"_s, record.target ? QVariant(targetText(record.target)) : QVariant());
    query.bindValue(u":frequency"_s, record.frequency);
    query.bindValue(u":enabled"_s, record.enabled ? 1 : 0);
    query.bindValue(u":armed"_s, record.armed ? 1 : 0);
    query.bindValue(u":trigger_count"_s, record.triggerCount);
    query.bindValue(u":last_triggered_at_ms"_s, orNull(record.lastTriggeredAtMs));
    query.bindValue(u":last_triggered_price"_s, orNull(record.lastTriggeredPrice));
    query.bindValue(u":arms_again_at_ms"_s, orNull(record.armsAgainAtMs));
}

PriceAlertRecord recordFrom(const QSqlQuery &query)
{
    return PriceAlertRecord{.id = query.value(0).toLongLong(),
                            .email = query.value(1).toString(),
                            .symbol = query.value(2).toString(),
                            .direction = query.value(3).toString(),
                            .target = targetFrom(query.value(4)),
                            .frequency = query.value(5).toString(),
                            .enabled = query.value(6).toInt() != 0,
                            .armed = query.value(7).toInt() != 0,
                            .triggerCount = query.value(8).toLongLong(),
                            .lastTriggeredAtMs = optionalFrom<qint64>(query.value(9)),
                            .lastTriggeredPrice = optionalFrom<double>(query.value(10)),
                            .armsAgainAtMs = optionalFrom<qint64>(query.value(11))};
}

// Applied to stored and searched addresses alike. The SQL comparison is case-sensitive, so a row
// written without it would not be found by the lookups.
QString normalizedEmail(const QString &email)
{
    return email.trimmed().toLower();
}
} // namespace

QJsonObject PriceAlertRecord::toJson() const
{
    QJsonObject json{{u"id"_s, id},
                     {u"symbol"_s, symbol},
                     {u"direction"_s, direction},
                     {u"frequency"_s, frequency},
                     {u"enabled"_s, enabled},
                     {u"armed"_s, armed},
                     {u"trigger_count"_s, triggerCount},
                     {u"last_triggered_at"_s, QJsonValue::Null},
                     {u"last_triggered_price"_s, QJsonValue::Null}};
    if (target)
        json.insert(u"target_price"_s, *target);
    if (lastTriggeredAtMs) {
        // The time is written in UTC with milliseconds, so 0 gives 1970-01-01T00:00:00.000Z.
        json.insert(u"last_triggered_at"_s,
                    QDateTime::fromMSecsSinceEpoch(*lastTriggeredAtMs, QTimeZone::utc()).toString(Qt::ISODateWithMs));
    }
    if (lastTriggeredPrice)
        json.insert(u"last_triggered_price"_s, *lastTriggeredPrice);
    return json;
}

std::optional<double> PriceAlertRecord::targetNumber() const
{
    // A target stored as text gives none even if it spells a number: "5" in quotes is not a double
    // to QJsonValue.
    if (!target || !target->isDouble() || !std::isfinite(target->toDouble()))
        return std::nullopt;
    return target->toDouble();
}

PriceAlertTable::PriceAlertTable(const Database &database)
    : m_database(database)
{
}

bool PriceAlertTable::ensureSchema() const
{
    // The order matters, as the index can only be created once its table exists. AUTOINCREMENT
    // keeps the id of a deleted alert from being given to a later one, so an old id cannot come to
    // mean another alert.
    const QString statements[] = {
        uR"(CREATE TABLE IF NOT EXISTS price_alerts (
            id INTEGER PRIMARY KEY AUTOINCREMENT,
            email TEXT NOT NULL,
            symbol TEXT NOT NULL,
            direction TEXT NOT NULL,
            target_json TEXT,
            frequency TEXT NOT NULL,
            enabled INTEGER NOT NULL,
            armed INTEGER NOT NULL,
            trigger_count INTEGER NOT NULL,
            last_triggered_at_ms INTEGER,
            last_triggered_price REAL,
            arms_again_at_ms INTEGER))"_s,
        u"CREATE INDEX IF NOT EXISTS price_alerts_email ON price_alerts (email, symbol)"_s,
    };
    for (const QString &statement : statements) {
        QSqlQuery query = m_database.prepare(statement);
        if (!m_database.exec(query))
            return false;
    }
    return true;
}

std::optional<std::vector<PriceAlertRecord>> PriceAlertTable::select(const QString &where, const QString &email,
                                                                     const QString &symbol, qint64 id) const
{
    // The condition becomes part of the SQL text, so it must be fixed text with placeholders, as
    // the callers here pass, and never contain a value. Ordering by id gives the order of
    // insertion.
    QSqlQuery query = m_database.prepare(u"SELECT "_s + kColumns + u" FROM price_alerts WHERE "_s + where
                                         + u" ORDER BY id"_s);
    query.bindValue(u":email"_s, normalizedEmail(email));
    // The address is bound in every case, so each condition must use :email. Symbol and id are
    // bound only where the condition names them, and callers pass a dummy for the one they leave
    // out.
    if (where.contains(u":symbol"_s))
        query.bindValue(u":symbol"_s, symbol);
    if (where.contains(u":id"_s))
        query.bindValue(u":id"_s, id);
    if (!m_database.exec(query))
        return std::nullopt;
    // An account without alerts gives an empty vector, which is distinct from the none returned
    // above for a failed query.
    std::vector<PriceAlertRecord> records;
    while (query.next())
        records.push_back(recordFrom(query));
    return records;
}

std::optional<std::vector<PriceAlertRecord>> PriceAlertTable::list(const QString &email) const
{
    return select(u"email = :email"_s, email, {}, 0);
}

std::optional<std::vector<PriceAlertRecord>> PriceAlertTable::listForSymbol(const QString &email,
                                                                            const QString &symbol) const
{
    return select(u"email = :email AND symbol = :symbol"_s, email, symbol, 0);
}

std::optional<PriceAlertRecord> PriceAlertTable::find(const QString &email, qint64 id) const
{
    // The id is the primary key, so at most one row can match. An id that belongs to another
    // account gives no row.
    const std::optional<std::vector<PriceAlertRecord>> found = select(u"email = :email AND id = :id"_s, email, {}, id);
    if (!found || found->empty())
        return std::nullopt;
    return found->front();
}

std::optional<qint64> PriceAlertTable::insert(const PriceAlertRecord &record) const
{
    // The record's own id is ignored. SQLite assigns one, and the caller has to take it from the
    // result to update or remove the alert later.
    QSqlQuery query = m_database.prepare(
        uR"(INSERT INTO price_alerts (email, symbol, direction, target_json, frequency, enabled, armed,
            trigger_count, last_triggered_at_ms, last_triggered_price, arms_again_at_ms)
            VALUES (:email, :symbol, :direction, :target_json, :frequency, :enabled, :armed, :trigger_count,
                    :last_triggered_at_ms, :last_triggered_price, :arms_again_at_ms))"_s);
    query.bindValue(u":email"_s, normalizedEmail(record.email));
    bindFields(query, record);
    if (!m_database.exec(query))
        return std::nullopt;
    return query.lastInsertId().toLongLong();
}

bool PriceAlertTable::update(const PriceAlertRecord &record) const
{
    QSqlQuery query = m_database.prepare(
        uR"(UPDATE price_alerts SET symbol = :symbol, direction = :direction, target_json = :target_json,
            frequency = :frequency, enabled = :enabled, armed = :armed, trigger_count = :trigger_count,
            last_triggered_at_ms = :last_triggered_at_ms, last_triggered_price = :last_triggered_price,
            arms_again_at_ms = :arms_again_at_ms
            WHERE id = :id AND email = :email)"_s);
    query.bindValue(u":id"_s, record.id);
    query.bindValue(u":email"_s, normalizedEmail(record.email));
    bindFields(query, record);
    // SQLite counts the rows that matched, even if their values stay the same, so saving an
    // unchanged alert still returns true. A wrong id or account matches none and returns false.
    return m_database.exec(query) && query.numRowsAffected() == 1;
}

bool PriceAlertTable::remove(const QString &email, qint64 id) const
{
    QSqlQuery query = m_database.prepare(u"DELETE FROM price_alerts WHERE id = :id AND email = :email"_s);
    query.bindValue(u":id"_s, id);
    query.bindValue(u":email"_s, normalizedEmail(email));
    return m_database.exec(query) && query.numRowsAffected() == 1;
}

bool PriceAlertTable::removeSymbol(const QString &email, const QString &symbol) const
{
    QSqlQuery query = m_database.prepare(u"DELETE FROM price_alerts WHERE email = :email AND symbol = :symbol"_s);
    query.bindValue(u":email"_s, normalizedEmail(email));
    query.bindValue(u":symbol"_s, symbol);
    // Unlike remove, this also returns true when the account had no alert for the symbol; false
    // means that the statement failed.
    return m_database.exec(query);
}

bool PriceAlertTable::seedWhenEmpty(const std::vector<PriceAlertRecord> &records) const
{
    QSqlQuery any = m_database.prepare(u"SELECT EXISTS (SELECT 1 FROM price_alerts)"_s);
    if (!m_database.exec(any) || !any.next())
        return false;
    // Existing alerts count as success, so true does not tell whether the records were stored.
    if (any.value(0).toBool())
        return true;
    return m_database.transaction([&] {
        for (const PriceAlertRecord &record : records) {
            // The first failed insert stops the loop and hands false to the transaction.
            if (!insert(record))
                return false;
        }
        return true;
    });
}

} // namespace vantorel::standin
