#pragma once

#include <QRegularExpression>
#include <QString>
#include <QVariant>

namespace vantorel {

// The figure of a table cell or readout, read with parseLooseNumber: "0" for none or zero; whole
// and ungrouped from a magnitude of 1000; two decimals from 1; below that three significant
// digits with trailing zeros dropped, except in the exponent form below 0.000001, which keeps its
// three digits: "1.00e-7", "1.00e-10".
QString formatNumberText(const QVariant &value);
// Exactly two decimals, or "-" when the value reads as no number.
QString formatNumberOrDash(const QVariant &value);
// "2.000" gives "2", "-0.50" gives "-0.5". Meant for texts that match decimalTextPattern().
QString trimTrailingZeros(const QString &decimalText);
// An optional minus, ASCII digits, a point, ASCII digits.
const QRegularExpression &decimalTextPattern();

} // namespace vantorel
