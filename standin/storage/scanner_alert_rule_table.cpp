/*
 * Stores the accounts' scanner alert rules as rows of one SQLite table and turns them into records
 * and JSON. The table has to exist before the other queries run, which ensureSchema sees to.
 * Inserting, listing and removing all trim and lowercase the address first, so the same account is
 * matched however it was typed. An absent timeframe or direction stays absent all the way: NULL in
 * the row, an empty optional in the record, null in the JSON.
 */
#include "storage/scanner_alert_rule_table.h"

#include <QVariant>

#include "storage/database.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
QString normalizedEmail(const QString &email)
{
    return email.trimmed().toLower();
}

// An invalid QVariant binds as SQL NULL, which keeps an absent value apart from an empty string.
QVariant orNull(const std::optional<QString> &value)
{
    return value ? QVariant(*value) : QVariant();
}

// Tests for NULL before converting, because toString() on a NULL column gives an empty string and
// the rule would then carry an empty timeframe instead of none.
std::optional<QString> textOrNone(const QVariant &column)
{
    return column.isNull() ? std::nullopt : std::optional<QString>(column.toString());
}

// Gives an explicit null so that the key stays in the object.
QJsonValue jsonOrNull(const std::optional<QString> &value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}
} // namespace

QJsonObject ScannerAlertRuleRecord::toJson() const
{
    return QJsonObject{{u"id"_s, id},
                       {u"symbol"_s, symbol},
                       {u"timeframe"_s, jsonOrNull(timeframe)},
                       {u"condition_type"_s, conditionType},
                       {u"direction"_s, jsonOrNull(direction)},
                       {u"min_confidence"_s, minConfidence},
                       {u"cooldown_minutes"_s, cooldownMinutes},
                       {u"enabled"_s, enabled}};
}

ScannerAlertRuleTable::ScannerAlertRuleTable(const Database &database)
    : m_database(database)
{
}

// Leaves an existing table as it is, so a column added to this statement would not reach data
// files that already have the table. AUTOINCREMENT keeps a deleted rule's id from being given out
// again.
bool ScannerAlertRuleTable::ensureSchema() const
{
    QSqlQuery query = m_database.prepare(uR"(CREATE TABLE IF NOT EXISTS scanner_alert_rules (
            id INTEGER PRIMARY KEY AUTOINCREMENT,
            email TEXT NOT NULL,
            symbol TEXT NOT NULL,
            timeframe TEXT,
            condition_type TEXT NOT NULL,
            direction TEXT,
            min_confidence REAL NOT NULL,
            cooldown_minutes INTEGER NOT NULL,
            enabled INTEGER NOT NULL))"_s);
    return m_database.exec(query);
}

// An account without rules gives an empty vector, not none. Columns are read by position, so the
// SELECT list and the value() numbers have to change together.
std::optional<std::vector<ScannerAlertRuleRecord>> ScannerAlertRuleTable::list(const QString &email) const
{
    QSqlQuery query = m_database.prepare(
        u"SELECT id, email, symbol, timeframe, condition_type, direction, min_confidence, cooldown_minutes, enabled "
        "FROM scanner_alert_rules WHERE email = :email ORDER BY id"_s);
    query.bindValue(u":email"_s, normalizedEmail(email));
    if (!m_database.exec(query))
        return std::nullopt;
    std::vector<ScannerAlertRuleRecord> records;
    while (query.next()) {
        records.push_back({.id = query.value(0).toLongLong(),
                           .email = query.value(1).toString(),
                           .symbol = query.value(2).toString(),
                           .timeframe = textOrNone(query.value(3)),
                           .conditionType = query.value(4).toString(),
                           .direction = textOrNone(query.value(5)),
                           .minConfidence = query.value(6).toDouble(),
                           .cooldownMinutes = query.value(7).toLongLong(),
                           .enabled = query.value(8).toInt() != 0});
    }
    return records;
}

// Does not read record.id: the database assigns the id, and it comes back through lastInsertId().
std::optional<qint64> ScannerAlertRuleTable::insert(const ScannerAlertRuleRecord &record) const
{
    QSqlQuery query = m_database.prepare(
        uR"(INSERT INTO scanner_alert_rules (email, symbol, timeframe, condition_type, direction, min_confidence,
            cooldown_minutes, enabled)
            VALUES (:email, :symbol, :timeframe, :condition_type, :direction, :min_confidence, :cooldown_minutes,
                    :enabled))"_s);
    query.bindValue(u":email"_s, normalizedEmail(record.email));
    query.bindValue(u":symbol"_s, record.symbol);
    query.bindValue(u":timeframe"_s, orNull(record.timeframe));
    query.bindValue(u":condition_type"_s, record.conditionType);
    query.bindValue(u":direction"_s, orNull(record.direction));
    query.bindValue(u":min_confidence"_s, record.minConfidence);
    query.bindValue(u":cooldown_minutes"_s, record.cooldownMinutes);
    query.bindValue(u":enabled"_s, record.enabled ? 1 : 0);
    if (!m_database.exec(query))
        return std::nullopt;
    return query.lastInsertId().toLongLong();
}

// Matches id and address together, so the id of another account's rule deletes nothing. A failed
// statement also returns false.
bool ScannerAlertRuleTable::remove(const QString &email, qint64 id) const
{
    QSqlQuery query = m_database.prepare(u"DELETE FROM scanner_alert_rules WHERE id = :id AND email = :email"_s);
    query.bindValue(u":id"_s, id);
    query.bindValue(u":email"_s, normalizedEmail(email));
    return m_database.exec(query) && query.numRowsAffected() == 1;
}

} // namespace vantorel::standin
