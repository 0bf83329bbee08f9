#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace vantorel::test {

struct SeriesShape
{
    int count = 1000;
    // Chance that a gap run starts at a value, and the longest run.
    double gapChance = 0.0;
    int longestGap = 1;
    // Whole-number steps on a few levels: many equal values, so ties are everywhere.
    bool fewLevels = false;
};

// A seeded random walk with runs of NaN, the same for the same seed on every run.
inline std::vector<double> generatedSeries(std::uint64_t seed, const SeriesShape &shape)
{
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<double> values;
    values.reserve(static_cast<std::size_t>(shape.count));
    double level = 100.0;
    while (static_cast<int>(values.size()) < shape.count) {
        if (shape.gapChance > 0 && unit(random) < shape.gapChance) {
            const int run = 1 + static_cast<int>(unit(random) * shape.longestGap);
            for (int i = 0; i < run && static_cast<int>(values.size()) < shape.count; ++i)
                values.push_back(std::numeric_limits<double>::quiet_NaN());
            continue;
        }
        if (shape.fewLevels) {
            values.push_back(std::floor(unit(random) * 5.0));
            continue;
        }
        level *= 1.0 + (unit(random) - 0.5) * 0.02;
        values.push_back(level);
    }
    return values;
}

// Ascending open times (ms) with uneven steps of 1 to 5 minutes.
inline std::vector<double> generatedOpenTimes(std::uint64_t seed, int count)
{
    std::mt19937_64 random(seed);
    std::uniform_int_distribution<int> minutes(1, 5);
    std::vector<double> times;
    times.reserve(static_cast<std::size_t>(count));
    double t = 1'780'000'000'000.0;
    for (int i = 0; i < count; ++i) {
        times.push_back(t);
        t += minutes(random) * 60000.0;
    }
    return times;
}

} // namespace vantorel::test
