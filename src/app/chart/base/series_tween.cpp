/*
 * Moves a series of values linearly towards a new target over kDuration, working out the
 * in-between values from the clock on each call of current. setTarget starts a move only between
 * differing series of equal, non-zero length; a change of length is taken over at once through
 * snapTo.
 */
#include "chart/base/series_tween.h"

#include <algorithm>

#include "chart/base/series_buffer.h"
#include "foundation/clock.h"

namespace vantorel {

namespace {

// Equal entry by entry, gaps equal to gaps.
bool sameValues(const std::vector<double> &a, const std::vector<double> &b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](double x, double y) { return x == y || (isGap(x) && isGap(y)); });
}

} // namespace

SeriesTween::SeriesTween(TimeSource now) : m_now(now ? std::move(now) : TimeSource(&Clock::nowEpochMs)) {}

void SeriesTween::setTarget(std::vector<double> values)
{
    if (values.size() != m_to.size() || m_to.empty()) {
        snapTo(std::move(values));
        return;
    }
    if (sameValues(values, m_to))
        return;
    // Taken before the target and start time change, since current reads both: a new target set
    // half way from 0 to 10 starts at 5.
    m_from = current();
    m_to = std::move(values);
    m_startMs = m_now();
    m_moving = true;
}

void SeriesTween::snapTo(std::vector<double> values)
{
    m_to = std::move(values);
    m_from.clear();
    m_moving = false;
}

double SeriesTween::progress() const
{
    if (!m_moving)
        return 1.0;
    const qint64 elapsed = m_now() - m_startMs;
    // A clock that went back would hold the move for as long: it ends instead.
    if (elapsed < 0 || elapsed >= kDuration.count())
        return 1.0;
    return static_cast<double>(elapsed) / static_cast<double>(kDuration.count());
}

std::vector<double> SeriesTween::current() const
{
    const double t = progress();
    if (t >= 1.0)
        return m_to;
    std::vector<double> values(m_to.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        const double from = m_from[i];
        const double to = m_to[i];
        // A gap on either side leaves nothing to blend, so the target shows at once.
        values[i] = isGap(from) || isGap(to) ? to : from + (to - from) * t;
    }
    return values;
}

} // namespace vantorel
