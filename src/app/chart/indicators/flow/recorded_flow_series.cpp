#include "chart/indicators/flow/recorded_flow_series.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vantorel {
namespace {

constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

// A (from, to) pause covers a candle only when it spans all of it.
bool coveredByGap(const QList<std::pair<qint64, qint64>> &gaps, qint64 open, qint64 end)
{
    return std::any_of(gaps.cbegin(), gaps.cend(),
                       [&](const std::pair<qint64, qint64> &gap) { return gap.first <= open && gap.second >= end; });
}

// The last candle opened at or before the time; -1 before the first.
int candleAtOrBefore(const std::vector<double> &openTimes, qint64 time)
{
    const auto after = std::upper_bound(openTimes.cbegin(), openTimes.cend(), static_cast<double>(time));
    return static_cast<int>(after - openTimes.cbegin()) - 1;
}

} // namespace

std::optional<int> largeTradeThresholdClass(const MinuteFlowBuckets &buckets)
{
    std::map<int, qint64> perClass;
    qint64 total = 0;
    for (const auto &[minute, classes] : buckets.minutes) {
        for (const auto &[sizeClass, bucket] : classes) {
            perClass[sizeClass] += bucket.count;
            total += bucket.count;
        }
    }
    if (total == 0)
        return std::nullopt;
    const double wanted = 0.95 * static_cast<double>(total);
    qint64 running = 0;
    for (const auto &[sizeClass, count] : perClass) {
        running += count;
        if (static_cast<double>(running) >= wanted)
            return sizeClass;
    }
    return perClass.rbegin()->first;
}

double sizeClassThreshold(int sizeClass)
{
    return std::pow(10.0, sizeClass / 16.0);
}

LargeTradesSeries computeLargeTradesSeries(const MinuteFlowBuckets *buckets, const std::vector<double> &openTimes,
                                           qint64 intervalMs)
{
    const std::size_t n = openTimes.size();
    LargeTradesSeries out{std::vector<double>(n, kNone), std::vector<double>(n, kNone), std::vector<double>(n, kNone),
                          std::nullopt};
    if (!buckets || intervalMs <= 0)
        return out;
    const std::optional<int> threshold = largeTradeThresholdClass(*buckets);
    if (!threshold)
        return out;
    out.thresholdClass = threshold;
    std::vector<char> recorded(n, 0);
    if (buckets->coverageStart) {
        for (std::size_t i = 0; i < n; ++i) {
            const auto open = static_cast<qint64>(openTimes[i]);
            if (*buckets->coverageStart < open + intervalMs && !coveredByGap(buckets->gaps, open, open + intervalMs)) {
                recorded[i] = 1;
                out.buyNotional[i] = 0;
                out.largeTradeCount[i] = 0;
                out.sellNotional[i] = 0;
            }
        }
    }
    if (n == 0)
        return out;
    for (const MinuteLargeTrades &minute : minuteLargeTradeStats(*buckets, *threshold)) {
        if (static_cast<double>(minute.minute) < openTimes.front())
            continue;
        const int i = candleAtOrBefore(openTimes, minute.minute);
        if (i < 0)
            continue;
        const auto at = static_cast<std::size_t>(i);
        if (minute.minute >= static_cast<qint64>(openTimes[at]) + intervalMs || !recorded[at])
            continue;
        out.buyNotional[at] += minute.buyNotional;
        out.sellNotional[at] -= minute.sellNotional;
        out.largeTradeCount[at] += static_cast<double>(minute.count);
    }
    return out;
}

LiquidationsSeries computeLiquidationsSeries(const std::optional<LiquidationRecordingView> &recording,
                                             const std::vector<double> &openTimes, qint64 intervalMs)
{
    const std::size_t n = openTimes.size();
    LiquidationsSeries out{std::vector<double>(n, kNone), std::vector<double>(n, kNone), std::vector<double>(n, kNone),
                           std::nullopt};
    if (!recording || intervalMs < 1)
        return out;
    static const QList<std::pair<qint64, qint64>> kNoGaps;
    const QList<std::pair<qint64, qint64>> &gaps = recording->gaps ? *recording->gaps : kNoGaps;
    std::vector<char> recorded(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        const auto open = static_cast<qint64>(openTimes[i]);
        if (open + intervalMs > recording->startedAt && !coveredByGap(gaps, open, open + intervalMs)) {
            recorded[i] = 1;
            out.eventCount[i] = 0;
            out.longLiquidations[i] = 0;
            out.shortLiquidations[i] = 0;
            if (!out.firstRecordedIndex)
                out.firstRecordedIndex = static_cast<int>(i);
        }
    }
    if (n == 0 || !recording->events)
        return out;
    for (const LiquidationEvent &event : *recording->events) {
        if (static_cast<double>(event.time) < openTimes.front())
            continue;
        const int i = candleAtOrBefore(openTimes, event.time);
        if (i < 0)
            continue;
        const auto at = static_cast<std::size_t>(i);
        if (event.time >= static_cast<qint64>(openTimes[at]) + intervalMs || !recorded[at])
            continue;
        out.eventCount[at] += 1;
        const double notional = event.price * event.quantity;
        if (event.isSell)
            out.longLiquidations[at] -= notional;
        else
            out.shortLiquidations[at] += notional;
    }
    return out;
}

double recordedFlowTop(IndexRange window, const std::vector<double> &up, const std::vector<double> &down)
{
    const int n = static_cast<int>(std::min(up.size(), down.size()));
    double m = 0;
    for (int i = std::max(window.first, 0); i <= std::min(window.last, n - 1); ++i) {
        const auto at = static_cast<std::size_t>(i);
        if (std::isfinite(up[at]))
            m = std::max(m, up[at]);
        if (std::isfinite(down[at]))
            m = std::max(m, -down[at]);
    }
    return m > 0 ? 1.1 * m : 1.0;
}

} // namespace vantorel
