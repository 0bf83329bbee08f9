#pragma once

#include <vector>

#include <QString>
#include <QStringList>

namespace vantorel::standin {

struct GenericColumn
{
    QString name;
    QString sqlType;
};

// One table the generic browser may read. Its id is also its SQLite name, so only an id that
// came out of this catalogue ever reaches SQL text.
struct GenericTable
{
    QString id;
    QString name;
    bool staffOnly = false;
    std::vector<GenericColumn> columns; // in table order, "id" first
    QStringList dateColumns;            // the columns "?date=" looks at
    QStringList adminOnlyColumns;       // left out of every answer to anyone but an administrator

    QStringList columnNames() const;
    bool hasColumn(const QString &column) const;
    // The columns an account may read, in table order.
    QStringList columnNamesFor(bool isAdmin) const;
};

// Every table, in the order the list shows them.
const std::vector<GenericTable> &genericTables();
// The table with exactly this id, or null.
const GenericTable *findGenericTable(const QString &id);
const GenericTable &strategyTradesTable();

} // namespace vantorel::standin
