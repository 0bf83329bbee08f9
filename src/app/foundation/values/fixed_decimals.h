#pragma once

#include <QString>

namespace vantorel {

// A number in fixed notation with exactly `decimals` decimals (0 to 20), rounded half away from
// zero on the exact binary value (2.5 gives "3", 0.125 with 2 gives "0.13"), no grouping.
// Not finite: "NaN", "Infinity", "-Infinity".
QString formatFixed(double value, int decimals);

} // namespace vantorel
