#pragma once

#include <optional>

class QJsonValue;

namespace vantorel {

// A number of the scanner charts: a JSON number as it is, a text read as a floating-point number
// (NaN and Infinity included), nothing for anything else or a missing value.
std::optional<double> parseChartNumber(const QJsonValue &value);

} // namespace vantorel
