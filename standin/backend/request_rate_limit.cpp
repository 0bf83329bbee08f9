/*
 * Limits requests per key with a sliding window: admit() drops the times that have left it, then
 * compares the rest with the limit.
 */
#include "backend/request_rate_limit.h"

namespace vantorel::standin {
namespace {
// Keys whose requests have all left the window are swept once there are this many.
constexpr qsizetype kSweepAbove = 1024;
} // namespace

RequestRateLimit::RequestRateLimit(int limit, qint64 windowSeconds)
    : m_limit(limit)
    , m_windowSeconds(windowSeconds)
{
}

// With a limit of 2 and a window of 60, times 0 and 30 refuse a request at 59; at 60 the first has
// expired and it is admitted.
bool RequestRateLimit::admit(const QString &key, qint64 nowSeconds)
{
    // Swept before the reference below is taken, since removing entries can invalidate it.
    if (m_admitted.size() > kSweepAbove)
        forgetExpired(nowSeconds);
    std::deque<qint64> &times = m_admitted[key];
    while (!times.empty() && times.front() <= nowSeconds - m_windowSeconds)
        times.pop_front();
    if (qsizetype(times.size()) >= m_limit)
        return false;
    times.push_back(nowSeconds);
    return true;
}

void RequestRateLimit::clear()
{
    m_admitted.clear();
}

void RequestRateLimit::forgetExpired(qint64 nowSeconds)
{
    m_admitted.removeIf([this, nowSeconds](const auto &entry) {
        return entry.value().empty() || entry.value().back() <= nowSeconds - m_windowSeconds;
    });
}

} // namespace vantorel::standin
