#pragma once

#include <chrono>
#include <optional>

#include <QDateTime>

#include "foundation/clock.h"

namespace vantorel {

// Paces the pulls of older pages: at most one a second, and after a failed page (no answer, a
// rate limit) a wait of 2 s doubling to 30 s before the next, so the left edge does not hammer
// a failing source. An answered page starts the row again.
class OlderPageBackoff final
{
public:
    explicit OlderPageBackoff(Clock::Source clock = &Clock::now);

    bool mayStart() const;
    // The page's ticket: it stays current until the next page starts or a new payload resets the
    // row, so a page that returns after that leaves the new row alone.
    quint64 markStarted();
    bool isCurrent(quint64 ticket) const { return ticket == m_ticket; }
    void markFailed();
    void markAnswered();
    // A new payload: a fresh row, no pacing left over.
    void reset();

    std::optional<QDateTime> lastStartedAt() const { return m_lastStartedAt; }
    std::optional<QDateTime> retryAt() const { return m_retryAt; }
    int failures() const { return m_failures; }

    static constexpr std::chrono::milliseconds kMinSpacing{1000};
    static constexpr std::chrono::milliseconds kFirstRetry{2000};
    static constexpr std::chrono::milliseconds kLongestRetry{30000};

private:
    Clock::Source m_clock;
    std::optional<QDateTime> m_lastStartedAt;
    std::optional<QDateTime> m_retryAt;
    int m_failures = 0;
    quint64 m_ticket = 0;
};

} // namespace vantorel
