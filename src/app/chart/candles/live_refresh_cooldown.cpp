/*
 * Keeps one point in time before which the exchange is not to be asked, set from rate limits,
 * heavy use and failed refreshes.
 */
#include "chart/candles/live_refresh_cooldown.h"

namespace vantorel {

// m_clock must stay declared before m_backoff, which is built from it.
LiveRefreshCooldown::LiveRefreshCooldown(Clock::Source clock, ReconnectBackoff::RandomSource random)
    : m_clock(clock ? std::move(clock) : Clock::Source(&Clock::now))
    , m_backoff(kFirstFailureWait, kLongestFailureWait, m_clock, std::move(random))
{
}

bool LiveRefreshCooldown::isCoolingDown() const
{
    return m_until && m_clock() < *m_until;
}

void LiveRefreshCooldown::recordRateLimit(std::chrono::seconds retryAfter)
{
    m_until = m_clock().addSecs(retryAfter.count());
}

void LiveRefreshCooldown::recordRefresh(bool answered, std::optional<int> usedWeight)
{
    if (usedWeight && *usedWeight >= kHeavyUsedWeight)
        m_until = m_clock().addSecs(kHeavyUseWait.count());
    // An answer leaves a wait already set in place; a failure overwrites it below.
    if (answered) {
        m_backoff.reset();
        return;
    }
    m_until = m_clock().addMSecs(m_backoff.nextDelay().count());
}

} // namespace vantorel
