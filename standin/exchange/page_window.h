#pragma once

#include <optional>

#include <QtGlobal>

namespace vantorel::standin {

// Which open times of a series (every stepMs from earliest to newest, both aligned) a paged
// request gets, as the exchange pages: without times the newest `limit`; with an end only the
// newest `limit` opening at or before it; with a start the first `limit` opening at or after it
// (and, with an end too, at or before that). None when no row is left.
struct PageWindow
{
    qint64 first = 0;
    qint64 last = 0;
};

std::optional<PageWindow> pageWindow(qint64 stepMs, qint64 earliest, qint64 newest, qint64 limit,
                                     std::optional<qint64> startTime, std::optional<qint64> endTime);

// The largest multiple of stepMs at or below ms, and the smallest at or above it.
qint64 alignDown(qint64 ms, qint64 stepMs);
qint64 alignUp(qint64 ms, qint64 stepMs);

} // namespace vantorel::standin
