/*
 * Decides whether a history request may be sent now, from the recent call times, the last reported
 * weight and any running wait. Callers ask tryAcquire first, then feed the answer back through
 * recordUsedWeight, or blockFor after a rate limit.
 */
#include "chart/market/exchange_request_limiter.h"

#include "chart/market/exchange_converters.h"
#include "foundation/net/exchange_cooldown.h"
#include "foundation/net/http_response.h"

namespace vantorel {
namespace {
constexpr qint64 kWindowMs = 60'000;
constexpr qsizetype kCallsPerWindow = 15;
constexpr int kHeavyWeight = 1800;
} // namespace

ExchangeRequestLimiter::ExchangeRequestLimiter(Clock::Source clock, ExchangeCooldown *cooldown)
    : m_clock(clock ? std::move(clock) : Clock::Source(&Clock::now))
    , m_cooldown(cooldown)
{
}

ExchangeRequestLimiter &ExchangeRequestLimiter::shared()
{
    // Created on first use and kept until the program ends.
    static ExchangeRequestLimiter limiter(&Clock::now, &ExchangeCooldown::shared());
    return limiter;
}

qint64 ExchangeRequestLimiter::nowMs() const
{
    return m_clock().toMSecsSinceEpoch();
}

bool ExchangeRequestLimiter::tryAcquire()
{
    const qint64 now = nowMs();
    if ((m_blockedUntilMs && *m_blockedUntilMs > now) || (m_cooldown && m_cooldown->isCoolingDown()))
        return false;
    // Near the exchange's limit a second call within the minute would risk a ban.
    if (m_lastUsedWeight && *m_lastUsedWeight >= kHeavyWeight && !m_recentCallsMs.isEmpty()
        && now - m_recentCallsMs.last() < kWindowMs)
        return false;
    // A call exactly 60,000 ms old no longer counts: after 15 calls at second 0, the next is
    // granted at second 60. Refused calls are not recorded, so retrying does not lengthen the
    // wait.
    m_recentCallsMs.removeIf([now](qint64 at) { return now - at >= kWindowMs; });
    if (m_recentCallsMs.size() >= kCallsPerWindow)
        return false;
    m_recentCallsMs.append(now);
    return true;
}

void ExchangeRequestLimiter::blockFor(std::chrono::milliseconds wait)
{
    m_blockedUntilMs = nowMs() + wait.count();
    if (m_cooldown)
        m_cooldown->holdFor(wait);
}

void ExchangeRequestLimiter::recordUsedWeight(const HttpResponse &answer)
{
    m_lastUsedWeight = exchangeHeaderInteger(answer.header("x-mbx-used-weight-1m"));
}

} // namespace vantorel
