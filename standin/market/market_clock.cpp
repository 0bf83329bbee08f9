#include "market/market_clock.h"

#include <cmath>

namespace vantorel::standin {

MillisecondClock makeMarketClock(std::optional<qint64> startMs, std::optional<double> speed, MillisecondClock wall,
                                 MillisecondClock steady)
{
    if (!speed) {
        if (startMs)
            return [at = *startMs] { return at; };
        return wall;
    }
    const qint64 from = startMs ? *startMs : wall();
    // The steady clock, so that a wall clock set back never runs the market backwards.
    const qint64 steadyFrom = steady();
    return [from, steadyFrom, factor = *speed, steady = std::move(steady)] {
        return from + std::llround(double(steady() - steadyFrom) * factor);
    };
}

} // namespace vantorel::standin
