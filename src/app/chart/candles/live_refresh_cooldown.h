#pragma once

#include <chrono>
#include <optional>

#include <QDateTime>

#include "chart/market/reconnect_backoff.h"
#include "foundation/clock.h"

namespace vantorel {

// When the exchange may be asked again: the live refresh and the chart's market-data loaders
// wait while it runs. A later setting overwrites an earlier one.
class LiveRefreshCooldown final
{
public:
    explicit LiveRefreshCooldown(Clock::Source clock = &Clock::now, ReconnectBackoff::RandomSource random = {});

    bool isCoolingDown() const;
    std::optional<QDateTime> until() const { return m_until; }

    // The exchange's rate limit anywhere: its retry-after.
    void recordRateLimit(std::chrono::seconds retryAfter);
    // A live refresh that was not rate-limited: 10 s after a used weight of 1200 or more, then
    // the failure back-off (about 6 s doubling to 60 s) when it got no answer; an answer
    // resets the back-off.
    void recordRefresh(bool answered, std::optional<int> usedWeight);

    static constexpr int kHeavyUsedWeight = 1200;
    static constexpr std::chrono::seconds kHeavyUseWait{10};
    static constexpr std::chrono::seconds kFirstFailureWait{6};
    static constexpr std::chrono::seconds kLongestFailureWait{60};

private:
    Clock::Source m_clock;
    ReconnectBackoff m_backoff;
    std::optional<QDateTime> m_until;
};

} // namespace vantorel
