/*
 * Decides when the next older page may be pulled and tells a current page from an outdated one by
 * its ticket.
 */
#include "chart/candles/older_page_backoff.h"

#include <algorithm>

namespace vantorel {
namespace {
constexpr int kLargestDoubling = 16;
} // namespace

OlderPageBackoff::OlderPageBackoff(Clock::Source clock)
    : m_clock(clock ? std::move(clock) : Clock::Source(&Clock::now))
{
}

bool OlderPageBackoff::mayStart() const
{
    const QDateTime now = m_clock();
    if (m_lastStartedAt && m_lastStartedAt->msecsTo(now) < kMinSpacing.count())
        return false;
    return !m_retryAt || now >= *m_retryAt;
}

quint64 OlderPageBackoff::markStarted()
{
    m_lastStartedAt = m_clock();
    return ++m_ticket;
}

void OlderPageBackoff::markFailed()
{
    // Waits run 2000, 4000, 8000, 16000, then 32000 cut to 30000; capping the shift keeps a long
    // row of failures from overflowing.
    const qint64 doubled = kFirstRetry.count() * (qint64(1) << std::min(m_failures, kLargestDoubling));
    m_retryAt = m_clock().addMSecs(std::min(doubled, qint64(kLongestRetry.count())));
    ++m_failures;
}

void OlderPageBackoff::markAnswered()
{
    m_failures = 0;
    m_retryAt.reset();
}

void OlderPageBackoff::reset()
{
    // The new number makes the ticket of a page still under way outdated.
    ++m_ticket;
    markAnswered();
    m_lastStartedAt.reset();
}

} // namespace vantorel
