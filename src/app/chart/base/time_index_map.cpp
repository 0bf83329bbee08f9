/*
 * Converts between times and fractional indices by interpolating between neighbouring open times.
 * The searches rely on the times being in ascending order.
 */
#include "chart/base/time_index_map.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vantorel {

namespace {

constexpr double kMsPerIndexOfOneCandle = 60000.0;

} // namespace

TimeIndexMap::TimeIndexMap(Times openTimes) : m_times(std::move(openTimes)) {}

int TimeIndexMap::count() const
{
    return m_times ? static_cast<int>(m_times->size()) : 0;
}

double TimeIndexMap::timeToIndex(double time) const
{
    const int n = count();
    if (n == 0)
        return std::numeric_limits<double>::quiet_NaN();
    const std::vector<double> &times = *m_times;
    if (n == 1)
        return (time - times[0]) / kMsPerIndexOfOneCandle;
    // lo never passes n - 2, so a time outside the data uses the first or last interval. With
    // times 0, 60000 and 180000, 120000 gives 1.5 and 240000 gives 2.5.
    int lo = 0;
    int hi = n - 1;
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        if (time < times[static_cast<std::size_t>(mid)])
            hi = mid;
        else
            lo = mid;
    }
    const double tLo = times[static_cast<std::size_t>(lo)];
    const double tHi = times[static_cast<std::size_t>(hi)];
    // Equal neighbouring times would divide by zero.
    if (tHi == tLo)
        return lo;
    return lo + (time - tLo) / (tHi - tLo);
}

double TimeIndexMap::indexToTime(double index) const
{
    const int n = count();
    // NaN is stopped here because it would pass through the clamp, and its cast to int is
    // undefined.
    if (n == 0 || std::isnan(index))
        return std::numeric_limits<double>::quiet_NaN();
    const std::vector<double> &times = *m_times;
    if (n == 1)
        return times[0] + index * kMsPerIndexOfOneCandle;
    // Clamped as a double first: a far index does not fit an int.
    const int i = static_cast<int>(std::clamp(std::floor(index), 0.0, static_cast<double>(n - 2)));
    // The mirror of timeToIndex: with the times above, index 2.5 uses interval 1 and gives 60000 +
    // 1.5 * 120000 = 240000.
    const double t0 = times[static_cast<std::size_t>(i)];
    return t0 + (index - i) * (times[static_cast<std::size_t>(i) + 1] - t0);
}

int TimeIndexMap::nearestIndex(double time) const
{
    const int n = count();
    if (n == 0)
        return -1;
    const std::vector<double> &times = *m_times;
    // First candle at or after the time; past the last candle the search stops on the last.
    const auto found = std::lower_bound(times.begin(), times.end() - 1, time);
    // The strict comparison gives a tie to the later candle: 30000 between 0 and 60000 gives index
    // 1.
    if (found != times.begin() && std::abs(time - *(found - 1)) < std::abs(time - *found))
        return static_cast<int>(found - times.begin()) - 1;
    return static_cast<int>(found - times.begin());
}

} // namespace vantorel
