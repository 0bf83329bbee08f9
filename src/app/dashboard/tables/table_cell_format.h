#pragma once

#include <optional>

#include <QColor>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QVariant>

namespace vantorel {

class AppLocalizations;
class MarketColors;

// A generic-table cell before any label: price-like columns as trade numbers, "_pct" columns with
// two decimals ("-" for no number), and plain decimal texts without trailing zeros ("12.5000"
// gives "12.5"); anything else as its text, empty when missing.
QString formatTableCellValue(const QString &column, const QVariant &value);

// The order of two cells of the sort column: missing values go last ascending and first
// descending; numbers compare as numbers, anything else by its text. Negative, zero or positive.
int compareTableValues(const QJsonValue &a, const QJsonValue &b, bool ascending);

// The text every cell of the table browser, the record details and the open trades shows: the
// value's label in the language, with formatTableCellValue as the fallback.
QString tableCellText(const AppLocalizations &language, const QString &table, const QString &column,
                      const QJsonValue &value);
// The tint of a strategy trade row by its market regime; none for other tables and regimes.
std::optional<QColor> regimeRowTint(const QString &table, const QJsonValue &row, bool darkTheme,
                                    const MarketColors &colors);
// Whether a trade carries no signal candle time (missing or null).
bool isPremiumTrade(const QJsonObject &trade);

} // namespace vantorel
