#pragma once

#include <QJsonValue>
#include <QString>
#include <QVariant>

namespace vantorel {

// A generic-table cell before any label: price-like columns as trade numbers, "_pct" columns with
// two decimals ("-" for no number), and plain decimal texts without trailing zeros ("12.5000"
// gives "12.5"); anything else as its text, empty when missing.
QString formatTableCellValue(const QString &column, const QVariant &value);

// The order of two cells of the sort column: missing values go last ascending and first
// descending; numbers compare as numbers, anything else by its text. Negative, zero or positive.
int compareTableValues(const QJsonValue &a, const QJsonValue &b, bool ascending);

} // namespace vantorel
