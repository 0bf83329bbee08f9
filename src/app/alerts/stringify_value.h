#pragma once

#include <QString>
#include <QVariant>

namespace vantorel {

// A decoded value as text for messages and keys: none (or JSON null) gives "null", a number its
// shortest decimal text, a text itself; other values as valueText gives them.
QString stringifyValue(const QVariant &value);

} // namespace vantorel
