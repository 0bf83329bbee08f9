#pragma once

#include <optional>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <QString>

namespace vantorel::standin {

class Database;
struct GenericTable;

// Which rows of a page: an exact status, and a time range [fromUtc, toUtc) that any of the
// table's date columns may fall in. Times are ISO text in UTC, as the rows store them.
struct GenericRowFilter
{
    std::optional<QString> status;
    std::optional<QString> fromUtc;
    std::optional<QString> toUtc;
    // The date columns the range looks at, when not the table's own.
    std::optional<QStringList> dateColumns;
    // A column of the table (the caller checks it); rows match when it holds any of the values.
    // "__SQL_NULL__" stands for an empty or null cell; every other value is text the cell contains.
    std::optional<QString> searchColumn;
    QStringList searchValues;
};

// A column of the table (the caller checks it) and its direction; ties go newest id first.
struct GenericRowOrder
{
    QString column = QStringLiteral("id");
    bool ascending = false;
};

struct GenericRowPage
{
    QJsonArray rows; // objects keyed by column, newest id first
    qint64 total = 0; // rows matching the filter over all pages
};

// The rows of the generic tables. Statements name only tables and columns of the catalogue;
// every value is bound.
class GenericTableStore final
{
public:
    explicit GenericTableStore(const Database &database);

    // Creates every table afresh with its seeded rows, times counted back from now.
    bool rebuild(const QDateTime &now) const;
    std::optional<GenericRowPage> page(const GenericTable &table, const GenericRowFilter &filter, qint64 page,
                                       int pageSize, const GenericRowOrder &order = {}) const;
    // The row whose id equals the text (none when there is none); nullopt when the read fails.
    std::optional<std::optional<QJsonObject>> record(const GenericTable &table, const QString &id) const;
    // The closed strategy trades whose exit time is in [fromUtc, toUtc), oldest exit first.
    std::optional<QJsonArray> closedTrades(const QString &fromUtc, const QString &toUtc) const;

private:
    bool rebuildTable(const GenericTable &table, const QDateTime &now) const;

    const Database &m_database;
};

} // namespace vantorel::standin
