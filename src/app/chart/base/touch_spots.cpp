/*
 * Finds, for each series, the sample closest to the pointer in x and reports it when it is near
 * enough. A binary search finds the starting place, so the x values must ascend.
 */
#include "chart/base/touch_spots.h"

#include <algorithm>
#include <cmath>

namespace vantorel {

namespace {

// Nearest touchable point to x, skipping gaps; -1 when none.
int nearestPoint(const HitSeries &s, double x)
{
    const std::size_t n = std::min(s.xs.size(), s.ys.size());
    if (n == 0)
        return -1;
    const auto begin = s.xs.begin();
    const auto at = std::lower_bound(begin, begin + static_cast<std::ptrdiff_t>(n), x);
    const auto right = static_cast<std::ptrdiff_t>(at - begin);
    auto left = right - 1;
    auto r = right;
    // Both sides walk outward past gaps: for x values 0, 10, 20, 30 with a gap at 20, a pointer at
    // 18 compares 10 with 30 and picks 10.
    while (r < static_cast<std::ptrdiff_t>(n) && !std::isfinite(s.ys[static_cast<std::size_t>(r)]))
        ++r;
    while (left >= 0 && !std::isfinite(s.ys[static_cast<std::size_t>(left)]))
        --left;
    if (left < 0 && r >= static_cast<std::ptrdiff_t>(n))
        return -1;
    if (left < 0)
        return static_cast<int>(r);
    if (r >= static_cast<std::ptrdiff_t>(n))
        return static_cast<int>(left);
    const double dl = x - s.xs[static_cast<std::size_t>(left)];
    const double dr = s.xs[static_cast<std::size_t>(r)] - x;
    // On equal distances the right point wins.
    return static_cast<int>(dr <= dl ? r : left);
}

} // namespace

TouchResponse findTouchedSpots(const std::vector<HitSeries> &series, QPointF pointer, double threshold)
{
    TouchResponse response{pointer, {}};
    // Written as a negation so that a NaN threshold is turned away as well as a negative one.
    if (!std::isfinite(pointer.x()) || !(threshold >= 0.0))
        return response;
    for (std::size_t i = 0; i < series.size(); ++i) {
        const HitSeries &s = series[i];
        const int p = nearestPoint(s, pointer.x());
        if (p < 0)
            continue;
        const auto at = static_cast<std::size_t>(p);
        if (std::abs(s.xs[at] - pointer.x()) > threshold)
            continue;
        response.spots.push_back({static_cast<int>(i), s.firstIndex + p, QPointF(s.xs[at], s.ys[at])});
    }
    return response;
}

} // namespace vantorel
