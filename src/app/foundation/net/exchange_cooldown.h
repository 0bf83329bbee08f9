#pragma once

#include <chrono>
#include <optional>

#include <QDateTime>

#include "foundation/clock.h"

namespace vantorel {

// The exchange's rate-limit wait for the whole program. The exchange limits and bans the address,
// not one caller, so a 418 or 429 seen by any request holds back every other one until it ends;
// asking during a ban only lengthens it.
class ExchangeCooldown final
{
public:
    explicit ExchangeCooldown(Clock::Source clock = &Clock::now);

    // The one every exchange request of the program goes through.
    static ExchangeCooldown &shared();

    bool isCoolingDown() const;
    std::optional<QDateTime> until() const { return m_until; }
    // What is left of the wait, rounded up to whole seconds; 0 when none runs.
    std::chrono::seconds remaining() const;

    // Keeps the later of the running wait and this one: an answer that was under way when a ban
    // began must not shorten it.
    void holdUntil(const QDateTime &until);
    void holdFor(std::chrono::milliseconds wait);
    void clear();

private:
    Clock::Source m_clock;
    std::optional<QDateTime> m_until;
};

} // namespace vantorel
