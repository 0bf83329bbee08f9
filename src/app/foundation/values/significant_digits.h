#pragma once

#include <QString>

namespace vantorel {

// A number with the given count of significant digits (1 to 17), rounded half away from zero on
// the exact binary value. Positional form while the decimal exponent lies in [-6, digits); the
// exponent form otherwise, with at least one exponent digit and its sign: 1.00e-7, 1.23e+5.
// Trailing zeros are kept. Not finite: "NaN", "Infinity", "-Infinity".
QString formatSignificantDigits(double value, int digits);

} // namespace vantorel
