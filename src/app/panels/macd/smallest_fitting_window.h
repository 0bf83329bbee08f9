#pragma once

#include <optional>

#include <QString>

namespace vantorel {

// The first of the 6, 24 and 168 hour windows that holds 12 candles of the timeframe; none when
// none does (1d).
std::optional<int> smallestFittingWindow(const QString &timeframe);

} // namespace vantorel
