#pragma once

#include <chrono>
#include <optional>

#include <QByteArray>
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

// How long a rate-limit answer (418, 429) asks to wait: "retry-after" as whole seconds. Without a
// usable one, a body that names the end of a ban ("... banned until 1663144320000 ...", epoch ms)
// waits until then, at most 3 days; otherwise 300 s for a ban (418) and 60 s for anything else.
std::chrono::seconds exchangeRetryAfter(int status, const QByteArray &retryAfterHeader, const QByteArray &body = {});

// The ban's end named in an answer body, epoch ms; none when it names none.
std::optional<qint64> exchangeBannedUntilMs(const QByteArray &body);

} // namespace vantorel
