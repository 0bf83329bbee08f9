#pragma once

#include <functional>
#include <optional>

#include <QtGlobal>

namespace vantorel::standin {

using MillisecondClock = std::function<qint64()>;

// The market's clock. With neither a start nor a speed it is the wall clock; with a start alone
// it stands still there; with a speed it runs that many times as fast as `steady`, from the
// start or else from the wall clock's time when it was made. The market is a function of the
// time only, so the speed changes when things happen, never what happens.
MillisecondClock makeMarketClock(std::optional<qint64> startMs, std::optional<double> speed, MillisecondClock wall,
                                 MillisecondClock steady);

} // namespace vantorel::standin
