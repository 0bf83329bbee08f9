#include "foundation/net/exchange_cooldown.h"

namespace vantorel {

ExchangeCooldown::ExchangeCooldown(Clock::Source clock)
    : m_clock(clock ? std::move(clock) : Clock::Source(&Clock::now))
{
}

ExchangeCooldown &ExchangeCooldown::shared()
{
    static ExchangeCooldown cooldown;
    return cooldown;
}

bool ExchangeCooldown::isCoolingDown() const
{
    return m_until && m_clock() < *m_until;
}

std::chrono::seconds ExchangeCooldown::remaining() const
{
    if (!isCoolingDown())
        return std::chrono::seconds(0);
    const qint64 ms = m_clock().msecsTo(*m_until);
    return std::chrono::seconds((ms + 999) / 1000);
}

void ExchangeCooldown::holdUntil(const QDateTime &until)
{
    if (!until.isValid())
        return;
    if (!m_until || *m_until < until)
        m_until = until;
}

void ExchangeCooldown::holdFor(std::chrono::milliseconds wait)
{
    holdUntil(m_clock().addMSecs(wait.count()));
}

void ExchangeCooldown::clear()
{
    m_until.reset();
}

} // namespace vantorel
