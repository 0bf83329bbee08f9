#pragma once

#include <optional>

#include <QStringView>
#include <QVariant>

namespace vantorel {

// Tolerant readers of values that arrive as numbers or as text (JSON answers, table cells).
// A QVariant that wraps a QJsonValue is read as the plain value inside it (plainJsonValue).

// Text read as a whole number: optional sign, decimal digits or "0x" and hex digits, white space
// around it ignored. None when it does not read or does not fit 64 bits.
std::optional<qint64> readIntegerText(QStringView text);
// Text read as a floating-point number: optional sign, digits with an optional point and
// exponent, or "NaN" / "Infinity"; white space around it ignored. Too large reads as infinity.
std::optional<double> readDoubleText(QStringView text);

// An integer variant, also inside a JSON wrapper; a bool is not a number.
bool isIntegerValue(const QVariant &value);

// A number as it is; otherwise the value's text read as a floating-point number; else 0.
double asDoubleOrZero(const QVariant &value);
// An integer as it is, another number truncated toward zero; otherwise the value's text read as
// an integer (so "12.5" gives 0); else 0.
qint64 asIntOrZero(const QVariant &value);

} // namespace vantorel
