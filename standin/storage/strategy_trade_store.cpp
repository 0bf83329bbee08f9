/*
 * Reads and writes simulated trades in SQLite and hands them out as JSON objects, with the free
 * text of a trade kept in a second table, strategy_trade_notes, under the trade's id. Reads go
 * through one joined SELECT and rowOf; create and update filter the caller's keys against the
 * table catalogue and write both tables in one transaction. The SELECT names the notes table, so
 * on a new database resetNotes has to run before a read.
 */
#include "storage/strategy_trade_store.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>

#include "storage/database.h"
#include "storage/generic_table_catalogue.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
// The LEFT JOIN keeps trades that have no note; their description and exit_reason come back as
// NULL.
const QString kSelect = uR"(SELECT t.*, n.description AS description, n.exit_reason AS exit_reason
    FROM strategy_trades t LEFT JOIN strategy_trade_notes n ON n.trade_id = t.id)"_s;

// Needs a query that stands on a row, after a successful next(). An SQL NULL stays in the object
// as a JSON null instead of being left out.
QJsonObject rowOf(const QSqlQuery &query)
{
    QJsonObject row;
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i) {
        const QVariant value = query.value(i);
        row.insert(record.fieldName(i), value.isNull() ? QJsonValue() : QJsonValue::fromVariant(value));
    }
    return row;
}

// Makes the text's own % and _ plain characters; the pattern is bound with ESCAPE '\'.
QString likePattern(const QString &text)
{
    QString escaped;
    // The text 5%_a becomes %5\%\_a%. The backslash is escaped too, or it would act on the
    // character after it.
    for (const QChar c : text) {
        if (c == u'\\' || c == u'%' || c == u'_')
            escaped.append(u'\\');
        escaped.append(c);
    }
    return u'%' + escaped + u'%';
}

// Keys from the caller become SQL text in create and update, where a name cannot be bound, so only
// catalogue names pass.
bool isTradeColumn(const QString &name)
{
    return strategyTradesTable().columnNames().contains(name);
}
} // namespace

StrategyTradeStore::StrategyTradeStore(const Database &database)
    : m_database(database)
{
}

bool StrategyTradeStore::resetNotes() const
{
    // The drop comes first because the CREATE has no IF NOT EXISTS. A note left behind would join
    // onto whichever new trade got its id.
    QSqlQuery drop = m_database.prepare(u"DROP TABLE IF EXISTS strategy_trade_notes"_s);
    if (!m_database.exec(drop))
        return false;
    QSqlQuery create = m_database.prepare(
        u"CREATE TABLE strategy_trade_notes (trade_id INTEGER PRIMARY KEY, description TEXT, exit_reason TEXT)"_s);
    return m_database.exec(create);
}

std::optional<std::vector<QJsonObject>> StrategyTradeStore::list(const QString &status, const QString &symbol,
                                                                 int limit, int offset) const
{
    // Each condition is added under the same test as its bindValue below, so placeholders and
    // bound values match. Status "open" with an empty symbol gives WHERE t.status = :status alone;
    // "all" with an empty symbol gives no WHERE.
    QStringList conditions;
    if (status != u"all"_s)
        conditions.append(u"t.status = :status"_s);
    if (!symbol.isEmpty())
        conditions.append(uR"(t.symbol LIKE :symbol ESCAPE '\')"_s);
    // The id breaks ties between equal entry times, so pages cut by LIMIT and OFFSET follow one
    // order.
    QSqlQuery query = m_database.prepare(kSelect
                                         + (conditions.isEmpty() ? QString() : u" WHERE "_s + conditions.join(u" AND "_s))
                                         + u" ORDER BY t.entry_time DESC, t.id DESC LIMIT :limit OFFSET :offset"_s);
    if (status != u"all"_s)
        query.bindValue(u":status"_s, status);
    if (!symbol.isEmpty())
        query.bindValue(u":symbol"_s, likePattern(symbol));
    query.bindValue(u":limit"_s, limit);
    query.bindValue(u":offset"_s, offset);
    if (!m_database.exec(query))
        return std::nullopt;
    std::vector<QJsonObject> rows;
    while (query.next())
        rows.push_back(rowOf(query));
    return rows;
}

// The outer optional is empty when the query failed, the inner one when no trade has this id.
std::optional<std::optional<QJsonObject>> StrategyTradeStore::find(qint64 id) const
{
    QSqlQuery query = m_database.prepare(kSelect + u" WHERE t.id = :id"_s);
    query.bindValue(u":id"_s, id);
    if (!m_database.exec(query))
        return std::nullopt;
    // The inner type is spelled out because returning nullopt here would empty the outer optional
    // and read as a failure.
    if (!query.next())
        return std::optional<QJsonObject>();
    return std::optional<QJsonObject>(rowOf(query));
}

// The row needs at least one catalogue column besides id, as SQLite takes no empty column list.
// Unknown keys are skipped without an error.
std::optional<qint64> StrategyTradeStore::create(const QJsonObject &row, const QString &description) const
{
    return m_database.transaction([&]() -> std::optional<qint64> {
        QStringList columns;
        QStringList marks;
        for (auto it = row.begin(); it != row.end(); ++it) {
            if (!isTradeColumn(it.key()) || it.key() == u"id"_s)
                continue;
            columns.append(it.key());
            marks.append(u":"_s + it.key());
        }
        // Column names come from the catalogue only; every value is bound.
        QSqlQuery insert = m_database.prepare(u"INSERT INTO strategy_trades ("_s + columns.join(u", "_s)
                                              + u") VALUES ("_s + marks.join(u", "_s) + u")"_s);
        for (const QString &column : columns)
            insert.bindValue(u":"_s + column, row.value(column).toVariant());
        if (!m_database.exec(insert))
            return std::nullopt;
        // The note below is stored under this id. Without a description no note row is written,
        // and the join then yields nulls.
        const qint64 id = insert.lastInsertId().toLongLong();
        if (!description.isEmpty()) {
            QSqlQuery note = m_database.prepare(
                u"INSERT INTO strategy_trade_notes (trade_id, description) VALUES (:id, :description)"_s);
            note.bindValue(u":id"_s, id);
            note.bindValue(u":description"_s, description);
            if (!m_database.exec(note))
                return std::nullopt;
        }
        return id;
    });
}

// True means that the statements ran, not that a trade with this id was found.
bool StrategyTradeStore::update(qint64 id, const QJsonObject &columns, const std::optional<QString> &description,
                                const std::optional<QString> &exitReason) const
{
    return m_database.transaction([&] {
        QStringList sets;
        for (auto it = columns.begin(); it != columns.end(); ++it) {
            if (isTradeColumn(it.key()) && it.key() != u"id"_s)
                sets.append(it.key() + u" = :"_s + it.key());
        }
        // With no usable column the SET list would be empty and the statement invalid, so a change
        // of notes alone skips it.
        if (!sets.isEmpty()) {
            QSqlQuery write =
                m_database.prepare(u"UPDATE strategy_trades SET "_s + sets.join(u", "_s) + u" WHERE id = :id"_s);
            for (auto it = columns.begin(); it != columns.end(); ++it) {
                if (isTradeColumn(it.key()) && it.key() != u"id"_s)
                    write.bindValue(u":"_s + it.key(), it.value().toVariant());
            }
            write.bindValue(u":id"_s, id);
            if (!m_database.exec(write))
                return false;
        }
        if (!description && !exitReason)
            return true;
        // A text that was not given is bound as NULL, and COALESCE then keeps the stored one. With
        // "late entry" stored, an update that brings only the exit reason "stop hit" leaves the
        // description as it was and fills exit_reason.
        QSqlQuery note = m_database.prepare(uR"(INSERT INTO strategy_trade_notes (trade_id, description, exit_reason)
            VALUES (:id, :description, :reason) ON CONFLICT (trade_id) DO UPDATE SET
            description = COALESCE(excluded.description, description),
            exit_reason = COALESCE(excluded.exit_reason, exit_reason))"_s);
        note.bindValue(u":id"_s, id);
        note.bindValue(u":description"_s, description ? QVariant(*description) : QVariant());
        note.bindValue(u":reason"_s, exitReason ? QVariant(*exitReason) : QVariant());
        return m_database.exec(note);
    });
}

} // namespace vantorel::standin
