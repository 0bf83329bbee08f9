/*
 * Reads the time from one shared source: the override when one is set, otherwise the system clock
 * in UTC.
 */
#include "foundation/clock.h"

namespace vantorel {
namespace {
Clock::Source &overrideSource()
{
    static Clock::Source source;
    return source;
}
} // namespace

QDateTime Clock::now()
{
    if (overrideSource())
        return overrideSource()();
    return QDateTime::currentDateTimeUtc();
}

qint64 Clock::nowEpochSeconds()
{
    return now().toSecsSinceEpoch();
}

qint64 Clock::nowEpochMs()
{
    return now().toMSecsSinceEpoch();
}

// An empty source brings the system clock back.
void Clock::setOverride(Source source)
{
    overrideSource() = std::move(source);
}

} // namespace vantorel
