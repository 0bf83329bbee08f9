/*
 * Routes Clock to a time held in this object until the destructor clears the override.
 */
#include "fake_clock.h"

#include "foundation/clock.h"

namespace vantorel::test {

FakeClock::FakeClock(QDateTime start)
    : m_now(std::move(start))
{
    Clock::setOverride([this] { return m_now; });
}

FakeClock::~FakeClock()
{
    Clock::setOverride({});
}

} // namespace vantorel::test
