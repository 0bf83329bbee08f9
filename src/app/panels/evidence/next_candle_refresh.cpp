/*
 * Computes a wait that lets a refresh fall shortly after a candle opens.
 */
#include "panels/evidence/next_candle_refresh.h"

#include <algorithm>

#include "chart/candles/chart_timeframes.h"
#include "foundation/clock.h"

namespace vantorel {

std::chrono::milliseconds nextCandleRefreshDelay(const QString &timeframe, std::chrono::milliseconds grace,
                                                 std::chrono::milliseconds shortest)
{
    const qint64 candle = std::chrono::duration_cast<std::chrono::milliseconds>(parseTimeframeDuration(timeframe)).count();
    const qint64 now = Clock::nowEpochMs();
    // Floor division, so a time before the epoch still finds its candle.
    qint64 open = now / candle * candle;
    if (open > now)
        open -= candle;
    // With 60 s candles, 2 s grace and now at 61 s the target is 62 s; at 65 s that has passed, so
    // it is 122 s and the wait is 57 s.
    const qint64 target = now < open + grace.count() ? open + grace.count() : open + candle + grace.count();
    // The lower bound is capped at one candle, since clamp needs low <= high.
    return std::chrono::milliseconds(std::clamp<qint64>(target - now, std::min<qint64>(shortest.count(), candle), candle));
}

} // namespace vantorel
