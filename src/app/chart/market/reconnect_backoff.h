#pragma once

#include <chrono>
#include <functional>
#include <optional>

#include <QDateTime>

#include "foundation/clock.h"

namespace vantorel {

// A jittered exponential wait between reconnects or retries: base, 2 × base, 4 × base … up to
// the maximum, each within ±20 %. A connection that stayed up 30 s or more starts the row again.
class ReconnectBackoff final
{
public:
    // Uniform in [0, 1).
    using RandomSource = std::function<double()>;

    explicit ReconnectBackoff(std::chrono::milliseconds baseDelay = std::chrono::seconds(2),
                              std::chrono::milliseconds maxDelay = std::chrono::seconds(60),
                              Clock::Source clock = &Clock::now, RandomSource random = {});

    // The next wait; counts one attempt.
    std::chrono::milliseconds nextDelay();
    void reset();
    void markConnected();

    std::chrono::milliseconds baseDelay() const { return m_baseDelay; }
    std::chrono::milliseconds maxDelay() const { return m_maxDelay; }
    int attempts() const { return m_attempts; }
    std::optional<QDateTime> connectedAt() const { return m_connectedAt; }

private:
    std::chrono::milliseconds m_baseDelay;
    std::chrono::milliseconds m_maxDelay;
    Clock::Source m_clock;
    RandomSource m_random;
    int m_attempts = 0;
    std::optional<QDateTime> m_connectedAt;
};

} // namespace vantorel
