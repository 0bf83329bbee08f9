/*
 * Computes the first and last open time of a page by arithmetic alone, for series with a fixed
 * step. Both ends are included, and steps must be above 0.
 */
#include "exchange/page_window.h"

#include <algorithm>

namespace vantorel::standin {

// Division rounds toward zero, so negative times need one more step down: -1 with a step of 60000
// gives -60000.
qint64 alignDown(qint64 ms, qint64 stepMs)
{
    return ms / stepMs * stepMs - ((ms % stepMs != 0 && ms < 0) ? stepMs : 0);
}

qint64 alignUp(qint64 ms, qint64 stepMs)
{
    const qint64 down = alignDown(ms, stepMs);
    return down == ms ? ms : down + stepMs;
}

// Each bound is settled before the other is worked out from it, so that no sum runs past the
// newest row or below the earliest.
std::optional<PageWindow> pageWindow(qint64 stepMs, qint64 earliest, qint64 newest, qint64 limit,
                                     std::optional<qint64> startTime, std::optional<qint64> endTime)
{
    PageWindow window;
    if (startTime) {
        if (*startTime > newest)
            return std::nullopt;
        window.first = std::max(earliest, alignUp(*startTime, stepMs));
        if (window.first > newest)
            return std::nullopt;
        // Both ends count, hence limit - 1 steps.
        window.last = std::min(newest, window.first + (limit - 1) * stepMs);
        // An end before the first row is raised to one step below it, which still leaves last
        // under first, and the check at the bottom returns none.
        if (endTime)
            window.last = std::min(window.last, alignDown(std::max(*endTime, window.first - stepMs), stepMs));
    } else {
        window.last = endTime ? std::min(newest, alignDown(std::max(*endTime, earliest - stepMs), stepMs)) : newest;
        if (window.last < earliest)
            return std::nullopt;
        window.first = std::max(earliest, window.last - (limit - 1) * stepMs);
    }
    if (window.first > window.last)
        return std::nullopt;
    return window;
}

} // namespace vantorel::standin
