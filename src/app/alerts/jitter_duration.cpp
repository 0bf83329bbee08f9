/*
 * Scales a period by a random factor around 1, with the draw kept apart from the arithmetic so
 * that a given draw has a repeatable result.
 */
#include "alerts/jitter_duration.h"

#include <algorithm>
#include <cmath>

#include <QRandomGenerator>

namespace vantorel {
namespace {
constexpr double kSpread = 0.2;
} // namespace

std::chrono::microseconds jitterDuration(std::chrono::microseconds duration)
{
    if (duration.count() <= 0)
        return duration;
    return jitterDuration(duration, QRandomGenerator::global()->generateDouble());
}

std::chrono::microseconds jitterDuration(std::chrono::microseconds duration, double r)
{
    if (duration.count() <= 0)
        return duration;
    // Maps r from [0, 1) to [-1, 1) before scaling: r = 0.75 gives 1.1, so 10 s becomes 11 s.
    const double factor = 1.0 + (2.0 * r - 1.0) * std::clamp(kSpread, 0.0, 0.9);
    const auto spread = static_cast<std::chrono::microseconds::rep>(std::llround(double(duration.count()) * factor));
    return std::chrono::microseconds(std::max<std::chrono::microseconds::rep>(spread, 1));
}

} // namespace vantorel
