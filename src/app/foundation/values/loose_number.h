#pragma once

#include <optional>

#include <QVariant>

namespace vantorel {

// Reads a number from a number or from loosely written text ("$1,234.50"): "," and "$" are
// removed and the rest trimmed; empty or "-" gives none, otherwise it is read as an integer and,
// failing that, as a floating-point number. Null, unreadable text and any other value give none.
// Integers come back as doubles: every caller formats them as decimals.
std::optional<double> parseLooseNumber(const QVariant &value);

} // namespace vantorel
