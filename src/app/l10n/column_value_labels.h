#pragma once

#include <optional>

#include <QString>
#include <QVariant>

#include "l10n/app_localizations.h"

namespace vantorel {

// The display text of one generic-table value: the table's own label (when the table is known),
// "Not set" for a missing value, the fallback for a blank one, then the label of the column's code
// family; otherwise the fallback, which defaults to the value's trimmed text.
QString localizeColumnValue(const AppLocalizations &language, const QString &column, const QVariant &value,
                            const std::optional<QString> &fallback = std::nullopt,
                            const std::optional<QString> &table = std::nullopt);

// Status codes ("ACTIVE", "in active", "Scanner-Only"); a code without a label comes back as given,
// an empty one as the empty text.
QString statusLabel(const AppLocalizations &language, const QVariant &value);
// Indicator state tags; an empty tag gives the fallback, an unknown one its text with "_" as blanks.
QString indicatorTagLabel(const AppLocalizations &language, const QVariant &value,
                          const QString &fallback = QStringLiteral("-"));
// Open-interest market actions; anything else (none included) reads "Neutral".
QString oiChangeTypeLabel(const AppLocalizations &language, const QVariant &value);

// The column families, each given a value in column key form (upper case, "-" and each blank as "_").
std::optional<QString> signalDirectionLabel(const AppLocalizations &language, const QString &key);
std::optional<QString> marketRegimeLabel(const AppLocalizations &language, const QString &key);
std::optional<QString> entryTypeLabel(const AppLocalizations &language, const QString &key);
std::optional<QString> breakoutReasonLabel(const AppLocalizations &language, const QString &key);
std::optional<QString> expansionLabel(const AppLocalizations &language, const QString &key);
std::optional<QString> alignedTimeframesLabel(const AppLocalizations &language, const QString &key);
// Booleans, the numbers 1 and 0, and the keys TRUE, YES, FALSE and NO.
std::optional<QString> yesNoLabel(const AppLocalizations &language, const QVariant &value, const QString &key);
// Whether a column holds yes/no values.
bool isYesNoColumn(const QString &column);

// For the alert messages: a lifecycle stage as stored ("accelerating"), exact; none for others.
std::optional<QString> trendLifecycleStageLabel(const AppLocalizations &language, const QString &text);
// The text without a leading symbol, blank, timeframe, blank (letter case ignored).
QString stripSymbolTimeframePrefix(const QString &text, const QString &symbol, const QString &timeframe);
// An integer as is, another number rounded (halves away from zero), a text read as an integer, else 0.
qint64 paramIntOrZero(const QVariant &value);

} // namespace vantorel
