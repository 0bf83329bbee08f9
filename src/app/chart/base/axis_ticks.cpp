/*
 * Works out the step of an axis and the values that get labels or grid lines. labelValues and
 * gridValues both take their multiples from appendMultiples, and labelValues adds the ends of the
 * axis itself. Ranges that are reversed or not finite give a step of 0 or an empty list.
 */
#include "chart/base/axis_ticks.h"

#include <algorithm>
#include <cmath>

namespace vantorel {

namespace {

// Multiples are found by division, so a value a hair off a multiple still counts as one.
constexpr double kMultipleSlack = 1e-9;
// A pathological interval would produce millions of labels; no axis needs that many.
constexpr double kMostMultiples = 10000.0;

void appendMultiples(std::vector<double> &out, double min, double max, double interval, bool inclusive)
{
    if (!(interval > 0) || !std::isfinite(interval) || !std::isfinite(min) || !std::isfinite(max) || max < min)
        return;
    const double firstK = std::ceil(min / interval - kMultipleSlack);
    // In doubles 0.3 / 0.1 comes out just below 3; without the slack floor would give 2 and lose
    // the multiple at max.
    const double lastK = std::floor(max / interval + kMultipleSlack);
    if (lastK - firstK > kMostMultiples)
        return;
    // Each value is k * interval rather than a running sum, so rounding errors do not add up along
    // the axis.
    for (double k = firstK; k <= lastK; k += 1.0) {
        const double v = k * interval;
        const bool atEnd = std::abs(v - min) <= kMultipleSlack * interval || std::abs(v - max) <= kMultipleSlack * interval;
        if (atEnd && !inclusive)
            continue;
        // A multiple at an end is replaced by the end itself: 3 * 0.1 is slightly more than 0.3
        // and would otherwise lie outside the range and fail exact comparisons with max.
        out.push_back(atEnd ? (std::abs(v - min) < std::abs(v - max) ? min : max) : v);
    }
}

} // namespace

double autoInterval(double min, double max, double axisPixels)
{
    if (!std::isfinite(min) || !std::isfinite(max) || !std::isfinite(axisPixels) || !(max > min))
        return 0.0;
    // For 0 to 100 over 300 pixels there are 7 slots, so about 14.3 is wanted; the magnitude is
    // 10, factor 1 is too small and factor 2 gives a step of 20.
    const double slotCount = std::max(1.0, std::floor(axisPixels / 40.0));
    const double wanted = (max - min) / slotCount;
    const double magnitude = std::pow(10.0, std::floor(std::log10(wanted)));
    for (const double factor : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        const double step = factor * magnitude;
        if (step >= wanted * (1.0 - kMultipleSlack))
            return step;
    }
    return 10.0 * magnitude;
}

std::vector<double> labelValues(double min, double max, double interval, double visibleMin, double visibleMax)
{
    std::vector<double> values;
    if (!std::isfinite(min) || !std::isfinite(max) || max < min)
        return values;
    const auto visible = [&](double v) { return v >= visibleMin && v <= visibleMax; };
    if (visible(min))
        values.push_back(min);
    std::vector<double> inner;
    appendMultiples(inner, std::max(min, visibleMin), std::min(max, visibleMax), interval, true);
    for (const double v : inner) {
        // The ends were handled separately, so multiples equal to them are dropped here: 0 to 95
        // in steps of 20 gives 0, 20, 40, 60, 80, 95.
        if (v > min && v < max)
            values.push_back(v);
    }
    if (max > min && visible(max))
        values.push_back(max);
    return values;
}

std::vector<double> gridValues(double min, double max, double interval)
{
    std::vector<double> values;
    appendMultiples(values, min, max, interval, true);
    return values;
}

bool isWithinHalfLabelInterval(const AxisFacts &facts, double v)
{
    const double half = facts.interval / 2.0;
    if (!(half > 0))
        return false;
    // The max end is tested before the min exception, so on a range shorter than half an interval
    // even min collides: with 0 to 8 and interval 20, a label at 0 is within 10 of 8.
    if (v != facts.max && std::abs(facts.max - v) < half)
        return true;
    if (v == facts.min)
        return false;
    return std::abs(v - facts.min) < half;
}

} // namespace vantorel
