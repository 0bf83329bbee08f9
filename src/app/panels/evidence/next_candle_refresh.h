#pragma once

#include <chrono>

#include <QString>

namespace vantorel {

// The wait until `grace` after the open of the current candle of the timeframe (candles aligned
// to the epoch, so in UTC), or after the next open when that moment has passed; at least
// `shortest` and at most one candle. Now is Clock's.
std::chrono::milliseconds nextCandleRefreshDelay(const QString &timeframe, std::chrono::milliseconds grace,
                                                 std::chrono::milliseconds shortest = std::chrono::seconds(1));

} // namespace vantorel
