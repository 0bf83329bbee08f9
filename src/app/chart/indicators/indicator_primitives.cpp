/*
 * Computes moving averages, window extremes and Wilder's true-range average over indicator lines
 * in which a NaN marks a missing value. The averages share one scheme: allValues or gapFreeFrom
 * tells whether the inputs have gaps, a careful loop runs through the warm-up, and a loop without
 * per-value tests takes over at the same index with the same running state. A line with a later
 * gap stays in the careful loop to its end. The functions keep no state between calls and return
 * new lines.
 */
#include "chart/indicators/indicator_primitives.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "chart/indicators/running_averages.h"

namespace vantorel {
namespace {
// Feeds the line through one running average and switches from push to pushGapFree once the
// average is seeded and no gap can follow. With no gap-free start the first loop handles every
// value and the second never runs.
template<class Running>
IndicatorLine seededAverage(const IndicatorLine &inputs, Running running)
{
    IndicatorLine result(inputs.size());
    const std::optional<std::size_t> first = gapFreeFrom(inputs);
    std::size_t j = 0;
    for (; j < inputs.size() && !(first && j >= *first && running.seeded()); ++j)
        result[j] = running.push(inputs[j]);
    for (; j < inputs.size(); ++j)
        result[j] = running.pushGapFree(inputs[j]);
    return result;
}
} // namespace

// An infinite value also gives NaN under x - x, so this agrees with hasValue. An empty range
// counts as complete. For the range 0 to 7 the vector loop covers indexes 0 to 3 and the tail loop
// 4 to 6.
bool allValues(const IndicatorLine &values, std::size_t from, std::size_t to)
{
    // x - x is +0 for every number and NaN for a missing one, so a sum of them tells with no test
    // per value; two pairs at a time, as vectors.
    using Pair = double __attribute__((vector_size(16)));
    to = std::min(to, values.size());
    const double *data = values.data();
    Pair first = {0, 0};
    Pair second = {0, 0};
    std::size_t j = from;
    for (; j + 4 <= to; j += 4) {
        Pair a;
        Pair b;
        // memcpy loads the pair without requiring the line's data to be aligned to 16 bytes.
        std::memcpy(&a, data + j, sizeof a);
        std::memcpy(&b, data + j + 2, sizeof b);
        first += a - a;
        second += b - b;
    }
    double rest = 0;
    for (; j < to; ++j)
        rest += data[j] - data[j];
    const Pair sum = first + second;
    // NaN stays NaN through every addition and never equals 0, so one missing value anywhere makes
    // a comparison fail.
    return sum[0] == 0 && sum[1] == 0 && rest == 0;
}

// For none, none, 3, 4 the answer is 2; for none, 3, none, 4 there is no answer. A line without a
// single value gives its own length, and an empty one gives 0.
std::optional<std::size_t> gapFreeFrom(const IndicatorLine &values)
{
    std::size_t first = 0;
    while (first < values.size() && !hasValue(values[first]))
        ++first;
    if (!allValues(values, first, values.size()))
        return std::nullopt;
    return first;
}

std::size_t shortestLength(const IndicatorLine &a, const IndicatorLine &b)
{
    return std::min(a.size(), b.size());
}

std::size_t shortestLength(const IndicatorLine &a, const IndicatorLine &b, const IndicatorLine &c)
{
    return std::min({a.size(), b.size(), c.size()});
}

WindowExtremes slidingExtremes(const IndicatorLine &highs, const IndicatorLine &lows, int n, std::size_t count)
{
    WindowExtremes result{.highest = IndicatorLine(count, kNoValue), .lowest = IndicatorLine(count, kNoValue)};
    // For n below 1 both lines keep their full length and hold no value.
    if (n < 1)
        return result;
    slideExtremes(highs, lows, n, count, [&result](std::size_t j, double highest, double lowest) {
        result.highest[j] = highest;
        result.lowest[j] = lowest;
    });
    return result;
}

namespace {
// computeSma of K periods into out (lines of the values' length, none before each warm-up
// ends): value by value until every window is full and has no gap, then the gap-free kernel.
template<std::size_t K>
void smasInto(const IndicatorLine &values, const std::array<int, K> &periods, const std::array<IndicatorLine *, K> &out)
{
    std::array<RunningSma, K> averages = [&periods]<std::size_t... k>(std::index_sequence<k...>) {
        return std::array<RunningSma, K>{RunningSma(periods[k])...};
    }(std::make_index_sequence<K>());
    const std::size_t count = values.size();
    const std::optional<std::size_t> first = gapFreeFrom(values);
    // The fast kernel may start only when the value leaving even the longest window lies at or
    // after the first existing one. With first 2 and a longest period of 20, that is index 22,
    // which drops values[2].
    const auto steady = [&](std::size_t j) {
        return first && j >= *first + std::size_t(*std::max_element(periods.begin(), periods.end())) &&
               std::all_of(averages.begin(), averages.end(), [j](const RunningSma &a) { return a.steadyAt(j); });
    };
    std::size_t j = 0;
    for (; j < count && !steady(j); ++j) {
        for (std::size_t k = 0; k < K; ++k) {
            const auto window = std::size_t(std::max(periods[k], 0));
            (*out[k])[j] = averages[k].step(j, values[j], j >= window ? values[j - window] : 0);
        }
    }
    if (j >= count)
        return;
    std::array<RunningSma *, K> running;
    std::array<double *, K> lines;
    for (std::size_t k = 0; k < K; ++k) {
        running[k] = &averages[k];
        lines[k] = out[k]->data();
    }
    stepSmasGapFreeInto(running, values.data(), j, count, lines);
}
} // namespace

IndicatorLine computeSma(const IndicatorLine &values, int n)
{
    IndicatorLine result(values.size(), kNoValue);
    if (n < 1)
        return result;
    smasInto<1>(values, {n}, {&result});
    return result;
}

std::vector<IndicatorLine> computeSmas(const IndicatorLine &values, std::span<const int> periods)
{
    std::vector<IndicatorLine> lines;
    lines.reserve(periods.size());
    // Every line exists before its address is passed on, so no later growth of the vector can
    // invalidate the pointers.
    for (std::size_t k = 0; k < periods.size(); ++k)
        lines.emplace_back(values.size(), kNoValue);
    // Five periods run as a group of three and a pair, four as a group of three and a single. A
    // group holding a period below 1 is computed one by one, so that period yields a line without
    // values and the others are unaffected.
    std::size_t k = 0;
    // Up to three at a time: more chains than that do not fit the registers side by side.
    for (; k + 3 <= periods.size(); k += 3) {
        if (periods[k] >= 1 && periods[k + 1] >= 1 && periods[k + 2] >= 1)
            smasInto<3>(values, {periods[k], periods[k + 1], periods[k + 2]}, {&lines[k], &lines[k + 1], &lines[k + 2]});
        else
            for (std::size_t i = k; i < k + 3; ++i)
                lines[i] = computeSma(values, periods[i]);
    }
    if (k + 2 == periods.size() && periods[k] >= 1 && periods[k + 1] >= 1) {
        smasInto<2>(values, {periods[k], periods[k + 1]}, {&lines[k], &lines[k + 1]});
        k += 2;
    }
    for (; k < periods.size(); ++k)
        lines[k] = computeSma(values, periods[k]);
    return lines;
}

IndicatorLine computeEma(const IndicatorLine &values, int n)
{
    return seededAverage(values, runningEma(n));
}

IndicatorLine computeWilderRma(const IndicatorLine &values, int n)
{
    return seededAverage(values, runningWilder(n));
}

IndicatorLine computeWilderAtr(const IndicatorLine &highs, const IndicatorLine &lows, const IndicatorLine &closes,
                               int period)
{
    const std::size_t count = std::min({highs.size(), lows.size(), closes.size()});
    IndicatorLine atr(count);
    auto average = runningWilder(period);
    // Only the first count values matter, so a gap in the longer part of an input does not force
    // the slow path.
    const bool gapFree = allValues(highs, count) && allValues(lows, count) && allValues(closes, count);
    std::size_t i = 0;
    // The fast loop reads closes[i - 1], so it must not start at index 0, whatever the period is.
    for (; i < count && !(gapFree && i >= 1 && average.seeded()); ++i)
        atr[i] = average.push(trueRangeAt(highs, lows, closes, i));
    for (; i < count; ++i)
        atr[i] = average.pushGapFree(trueRangeOf(highs[i], lows[i], closes[i - 1]));
    return atr;
}

} // namespace vantorel
