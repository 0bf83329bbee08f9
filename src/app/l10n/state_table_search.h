#pragma once

#include <optional>

#include <QString>
#include <QStringList>

#include "l10n/app_localizations.h"

namespace vantorel {

// What a typed search stands for in the state tables: the stored codes whose label (in the
// language) contains the typed text, codes equal to it, and the stored sentence fragments whose
// translation contains it; "__SQL_NULL__" follows "NULL" for "macd_states". Empty when the table
// and column have no known values or nothing matches.
QStringList searchValuesForTableColumn(const AppLocalizations &language, const QString &table, const QString &column,
                                       const QString &searchText);

// The same translation under the name the data-table search knows it by.
QStringList describeStateCell(const AppLocalizations &language, const QString &table, const QString &column,
                              const QString &typedText);

// The known stored values of a table's column, in order (table and column in lower case).
QStringList knownTableColumnCodes(const QString &table, const QString &column);

// Trimmed, lower case, runs of white space as one blank.
QString normalizeCodeText(const QString &text);

// A requirement sentence as the language shows it, read back into the English form the backend
// stores; none when it is not one.
std::optional<QString> storedRequirementText(const AppLocalizations &language, const QString &text);

// The texts at the placeholders of a template (matched whole, letter case ignored), in order.
std::optional<QStringList> matchTextTemplate(const QString &pattern, const QString &text,
                                             const QStringList &placeholders);

} // namespace vantorel
