/*
 * Creates, fills and reads the tables of the catalogue with SQL put together at run time. rebuild
 * has to succeed before the reads, because it drops and creates each table. page composes its
 * statements from whereClause and orderClause, and bindFilter then fills the placeholders;
 * whereClause and bindFilter must walk the filter in the same way, or a placeholder is left
 * without a value. Each read turns its rows into JSON objects through rowObject and reports a
 * failed query as nullopt, apart from an empty result.
 */
#include "storage/generic_table_store.h"

#include <QJsonObject>
#include <QVariant>

#include "storage/database.h"
#include "storage/generic_table_catalogue.h"
#include "storage/public_table_seed.h"
#include "storage/strategy_trade_seed.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
const QString kNullMarker = QStringLiteral("__SQL_NULL__");

// Values are taken by position, so columns must be the list the SELECT was built from, in the same
// order. A null cell stays in the object as JSON null, so each row has the same keys.
QJsonObject rowObject(const QSqlQuery &query, const QStringList &columns)
{
    QJsonObject row;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const QVariant value = query.value(int(i));
        row.insert(columns.at(i), value.isNull() ? QJsonValue() : QJsonValue::fromVariant(value));
    }
    return row;
}

// The WHERE clause of a filter, with named placeholders that bindFilter fills.
QString whereClause(const GenericTable &table, const GenericRowFilter &filter)
{
    QStringList conditions;
    // A status asked of a table without that column is ignored rather than matching nothing;
    // bindFilter repeats the test.
    if (filter.status && table.hasColumn(u"status"_s))
        conditions.append(u"status = :status"_s);
    const QStringList &dates = filter.dateColumns ? *filter.dateColumns : table.dateColumns;
    // The range needs both ends; with one missing, or no date column, rows aren't limited by time.
    if (filter.fromUtc && filter.toUtc && !dates.isEmpty()) {
        QStringList inRange;
        for (qsizetype i = 0; i < dates.size(); ++i) {
            const QString n = QString::number(i);
            // Half-open, so a row on the boundary of two adjoining ranges falls into the later one
            // only. A null date fails both comparisons: a trade without exit_time can match
            // through entry_time alone.
            inRange.append(u"("_s + dates.at(i) + u" >= :from"_s + n + u" AND "_s + dates.at(i)
                           + u" < :to"_s + n + u")"_s);
        }
        // The outer brackets keep the OR inside this condition when it is joined to the others
        // with AND.
        conditions.append(u"("_s + inRange.join(u" OR "_s) + u")"_s);
    }
    if (filter.searchColumn && !filter.searchValues.isEmpty() && table.hasColumn(*filter.searchColumn)) {
        const QString &column = *filter.searchColumn;
        QStringList any;
        // Placeholders carry the value's position, and the null marker takes none: for a text, the
        // marker and another text the names are :search0 and :search2. The cast lets LIKE work on
        // number columns as text.
        for (qsizetype i = 0; i < filter.searchValues.size(); ++i) {
            if (filter.searchValues.at(i) == kNullMarker)
                any.append(u"("_s + column + u" IS NULL OR CAST("_s + column + u" AS TEXT) = '')"_s);
            else
                any.append(u"CAST("_s + column + u" AS TEXT) LIKE :search"_s + QString::number(i) + u" ESCAPE '\\'"_s);
        }
        conditions.append(u"("_s + any.join(u" OR "_s) + u")"_s);
    }
    return conditions.isEmpty() ? QString() : u" WHERE "_s + conditions.join(u" AND "_s);
}

// A contains-pattern of the text: its own "%", "_" and "\\" match only themselves.
QString containsPattern(const QString &text)
{
    QString escaped = text;
    // The backslash has to be escaped first, otherwise those added for "%" and "_" would be
    // doubled. "ops_desk" becomes "%ops\_desk%", where the underscore no longer stands for any
    // character.
    escaped.replace(u"\\"_s, u"\\\\"_s).replace(u"%"_s, u"\\%"_s).replace(u"_"_s, u"\\_"_s);
    return u"%"_s + escaped + u"%"_s;
}

// Tests the same conditions as whereClause and numbers the values alike; a change to one needs the
// same change in the other. page calls it for both of its statements, since each has its own bound
// values.
void bindFilter(QSqlQuery &query, const GenericTable &table, const GenericRowFilter &filter)
{
    if (filter.status && table.hasColumn(u"status"_s))
        query.bindValue(u":status"_s, *filter.status);
    if (filter.fromUtc && filter.toUtc) {
        const QStringList &dates = filter.dateColumns ? *filter.dateColumns : table.dateColumns;
        for (qsizetype i = 0; i < dates.size(); ++i) {
            query.bindValue(u":from"_s + QString::number(i), *filter.fromUtc);
            query.bindValue(u":to"_s + QString::number(i), *filter.toUtc);
        }
    }
    if (filter.searchColumn && table.hasColumn(*filter.searchColumn)) {
        for (qsizetype i = 0; i < filter.searchValues.size(); ++i) {
            if (filter.searchValues.at(i) != kNullMarker)
                query.bindValue(u":search"_s + QString::number(i), containsPattern(filter.searchValues.at(i)));
        }
    }
}
// Only a column of the catalogue reaches the text; empty cells sort as the lowest values.
QString orderClause(const GenericTable &table, const GenericRowOrder &order)
{
    // An unknown column falls back to id instead of failing the request.
    const QString column = table.hasColumn(order.column) ? order.column : u"id"_s;
    const QString direction = order.ascending ? u" ASC"_s : u" DESC"_s;
    // Without a second key, rows with equal values could change places between two queries and
    // appear on two pages or on none. The id is unique, so it needs no second key itself.
    return u" ORDER BY "_s + column + direction + (column == u"id"_s ? QString() : u", id DESC"_s);
}
} // namespace

GenericTableStore::GenericTableStore(const Database &database)
    : m_database(database)
{
}

// One transaction spans all tables, and the first table that fails ends the run. Rows from an
// earlier run are discarded.
bool GenericTableStore::rebuild(const QDateTime &now) const
{
    return m_database.transaction([&] {
        for (const GenericTable &table : genericTables()) {
            if (!rebuildTable(table, now))
                return false;
        }
        return true;
    });
}

bool GenericTableStore::rebuildTable(const GenericTable &table, const QDateTime &now) const
{
    QStringList definitions;
    QStringList placeholders;
    for (const GenericColumn &column : table.columns) {
        definitions.append(column.name + u' ' + column.sqlType);
        placeholders.append(u":"_s + column.name);
    }
    // Prepared one after the other: SQLite checks a statement against the tables of that moment.
    QSqlQuery drop = m_database.prepare(u"DROP TABLE IF EXISTS "_s + table.id);
    if (!m_database.exec(drop))
        return false;
    QSqlQuery create = m_database.prepare(u"CREATE TABLE "_s + table.id + u" ("_s + definitions.join(u", "_s) + u")"_s);
    if (!m_database.exec(create))
        return false;

    const std::vector<QVariantMap> rows =
        table.staffOnly ? strategyTradeRows(now) : publicTableRows(table.id, now);
    const QString insert = u"INSERT INTO "_s + table.id + u" ("_s + table.columnNames().join(u", "_s) + u") VALUES ("_s
                           + placeholders.join(u", "_s) + u")"_s;
    for (const QVariantMap &row : rows) {
        QSqlQuery query = m_database.prepare(insert);
        // A column the seed row doesn't name yields an empty QVariant and is stored as null; for
        // id, SQLite then assigns the number itself.
        for (const GenericColumn &column : table.columns)
            query.bindValue(u":"_s + column.name, row.value(column.name));
        if (!m_database.exec(query))
            return false;
    }
    return true;
}

// Counts the matching rows first and then reads one page of them under the same condition. A page
// beyond the end is no failure: it has no rows but still the full total.
std::optional<GenericRowPage> GenericTableStore::page(const GenericTable &table, const GenericRowFilter &filter,
                                                      qint64 page, int pageSize, const GenericRowOrder &order) const
{
    const QString where = whereClause(table, filter);
    QSqlQuery count = m_database.prepare(u"SELECT COUNT(*) FROM "_s + table.id + where);
    bindFilter(count, table, filter);
    if (!m_database.exec(count) || !count.next())
        return std::nullopt;

    const QStringList columns = table.columnNames();
    QSqlQuery rows = m_database.prepare(u"SELECT "_s + columns.join(u", "_s) + u" FROM "_s + table.id + where
                                        + orderClause(table, order) + u" LIMIT :limit OFFSET :offset"_s);
    bindFilter(rows, table, filter);
    rows.bindValue(u":limit"_s, pageSize);
    // Pages count from 1: page 3 of 20 rows skips 40. The page number is 64-bit, so the product is
    // as well.
    rows.bindValue(u":offset"_s, (page - 1) * pageSize);
    if (!m_database.exec(rows))
        return std::nullopt;
    GenericRowPage result{.total = count.value(0).toLongLong()};
    while (rows.next())
        result.rows.append(rowObject(rows, columns));
    return result;
}

// The outer optional tells whether the read worked, the inner one whether there is such a row;
// callers have to test both.
std::optional<std::optional<QJsonObject>> GenericTableStore::record(const GenericTable &table, const QString &id) const
{
    const QStringList columns = table.columnNames();
    // Comparing as text demands the id as SQLite writes it: "7" finds row 7, while "007" or a word
    // finds nothing.
    QSqlQuery query = m_database.prepare(u"SELECT "_s + columns.join(u", "_s) + u" FROM "_s + table.id
                                         + u" WHERE CAST(id AS TEXT) = :id"_s);
    query.bindValue(u":id"_s, id);
    if (!m_database.exec(query))
        return std::nullopt;
    if (!query.next())
        return std::optional<QJsonObject>();
    return std::optional<QJsonObject>(rowObject(query, columns));
}

// ISO text in one format sorts in time order, so plain text comparison serves for both the range
// and the ordering. The id settles equal exit times; a range without trades gives an empty array.
std::optional<QJsonArray> GenericTableStore::closedTrades(const QString &fromUtc, const QString &toUtc) const
{
    const GenericTable &table = strategyTradesTable();
    const QStringList columns = table.columnNames();
    QSqlQuery query = m_database.prepare(u"SELECT "_s + columns.join(u", "_s) + u" FROM "_s + table.id
                                         + u" WHERE status = 'closed' AND exit_time >= :from AND exit_time < :to"
                                           u" ORDER BY exit_time, id"_s);
    query.bindValue(u":from"_s, fromUtc);
    query.bindValue(u":to"_s, toUtc);
    if (!m_database.exec(query))
        return std::nullopt;
    QJsonArray trades;
    while (query.next())
        trades.append(rowObject(query, columns));
    return trades;
}

} // namespace vantorel::standin
