#pragma once

#include <QVariant>

namespace vantorel {

// A decoded value as a whole number: a number truncated toward zero, any other value read from
// its text ("5", " 7 "); none and text that does not read give 0. A QJsonValue may be passed
// wrapped in the variant.
qint64 toIntLoose(const QVariant &value);

} // namespace vantorel
