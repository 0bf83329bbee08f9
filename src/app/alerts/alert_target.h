#pragma once

#include <optional>

#include <QString>

namespace vantorel {

// An alert's target text as a number: a plain decimal (blanks around it allowed), finite; "null",
// an empty text or anything else gives none.
std::optional<double> parseAlertTarget(const QString &text);

} // namespace vantorel
