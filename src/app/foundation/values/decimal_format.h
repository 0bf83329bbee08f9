#pragma once

#include <QString>

namespace vantorel {

// Formats a number with an ICU decimal pattern such as "#,##0.00######" in the given locale's
// symbols ("en_US" by default). A value that is not finite gives its plain text form.
QString formatDecimalPattern(double value, const QString &pattern, const QString &icuLocale = QStringLiteral("en_US"));

} // namespace vantorel
