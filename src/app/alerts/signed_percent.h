#pragma once

#include <QString>

namespace vantorel {

// "▲1.23%", "▼0.50%", "0.00%": an arrow for the sign, two decimals, no spaces. Zero of either
// sign and NaN ("NaN%") carry no arrow.
QString formatSignedPercent(double value);

} // namespace vantorel
