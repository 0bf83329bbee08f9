#pragma once

#include <QString>
#include <QVariant>

namespace vantorel {

// A figure read with parseLooseNumber, shortened by its size: "-" for none; from a magnitude of
// 1e9, 1e6 and 1e3 the value in those units with exactly two decimals and "B", "M" or "K";
// otherwise formatNumberText.
QString formatCompactNumber(const QVariant &value);

} // namespace vantorel
