#include "exchange/page_window.h"

#include <algorithm>

namespace vantorel::standin {

qint64 alignDown(qint64 ms, qint64 stepMs)
{
    return ms / stepMs * stepMs - ((ms % stepMs != 0 && ms < 0) ? stepMs : 0);
}

qint64 alignUp(qint64 ms, qint64 stepMs)
{
    const qint64 down = alignDown(ms, stepMs);
    return down == ms ? ms : down + stepMs;
}

std::optional<PageWindow> pageWindow(qint64 stepMs, qint64 earliest, qint64 newest, qint64 limit,
                                     std::optional<qint64> startTime, std::optional<qint64> endTime)
{
    PageWindow window;
    if (startTime) {
        window.first = std::max(earliest, alignUp(*startTime, stepMs));
        window.last = std::min(newest, window.first + (limit - 1) * stepMs);
        if (endTime)
            window.last = std::min(window.last, alignDown(*endTime, stepMs));
    } else {
        window.last = endTime ? std::min(newest, alignDown(*endTime, stepMs)) : newest;
        window.first = std::max(earliest, window.last - (limit - 1) * stepMs);
    }
    if (window.first > window.last)
        return std::nullopt;
    return window;
}

} // namespace vantorel::standin
