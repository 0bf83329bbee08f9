#pragma once

#include <chrono>
#include <optional>

#include <QList>

#include "foundation/clock.h"

namespace vantorel {

struct HttpResponse;
class ExchangeCooldown;

// Keeps the exchange history requests of the whole process within the exchange's limits: at most
// 15 in any rolling minute, one a minute while the used weight is 1800 or more, and none while the
// exchange's rate-limit wait lasts. Given a cool-down, that wait is the one other exchange
// requests share: each side's rate limit holds back the other.
class ExchangeRequestLimiter final
{
public:
    explicit ExchangeRequestLimiter(Clock::Source clock = &Clock::now, ExchangeCooldown *cooldown = nullptr);

    // The one limiter all feeds share, on the program's shared cool-down.
    static ExchangeRequestLimiter &shared();

    // Before every request: false refuses it; true counts it.
    bool tryAcquire();
    void blockFor(std::chrono::milliseconds wait);
    // "x-mbx-used-weight-1m" of an answer, none when it has none.
    void recordUsedWeight(const HttpResponse &answer);

    std::optional<qint64> blockedUntilMs() const { return m_blockedUntilMs; }
    std::optional<int> lastUsedWeight() const { return m_lastUsedWeight; }

private:
    qint64 nowMs() const;

    Clock::Source m_clock;
    ExchangeCooldown *m_cooldown = nullptr;
    std::optional<qint64> m_blockedUntilMs;
    std::optional<int> m_lastUsedWeight;
    QList<qint64> m_recentCallsMs;
};

} // namespace vantorel
