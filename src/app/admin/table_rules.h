#pragma once

#include <optional>

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include "dashboard/tables/table_cell_format.h"

namespace vantorel {

class AppLocalizations;

struct TableSort
{
    QString column;
    QString direction; // "asc" or "desc"
};

// "scanner_signals" by trend ascending, every other table by id descending.
TableSort defaultTableSort(const QString &table);
// Hidden-from-everyone columns first, then administrators see all, then the staff-only and
// administrators-only sets.
bool isColumnVisible(const QString &table, const QString &column, bool isAdmin, bool isSubadmin);
// The answer's columns the role may see, in the table's display order.
QStringList visibleTableColumns(const QStringList &columns, const QString &table, bool isAdmin, bool isSubadmin);
// Strategy trades put their results after "reward" and the targets after "tp"; others unchanged.
QStringList orderTableColumns(const QString &table, const QStringList &columns);
// Moves the names found (first match, letter case ignored) right after the anchor, or to the end.
void moveColumnsAfter(QStringList &list, const QString &anchor, const QStringList &names);
// The codes of every family the column belongs to, family by family.
QStringList knownColumnCodes(const QString &column);
// What the backend must match for a typed text: state-table codes, "__SQL_NULL__" for the word
// "Not set", "1"/"0" for yes and no in boolean columns, codes whose text or label equals the typed
// text, or the trimmed text itself.
QStringList searchValuesForColumn(const AppLocalizations &language, const QString &table, const QString &column,
                                  const QString &typedText);
} // namespace vantorel
