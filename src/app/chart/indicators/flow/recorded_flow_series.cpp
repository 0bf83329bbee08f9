/*
 * Sorts recorded large trades and liquidations into candles and finds the scale for drawing them.
 * Both compute functions work in two passes: the first marks the candles the recording reaches and
 * sets their NaN to zero, the second adds each minute or event to its candle through a
 * CandleCursor. Values falling on an unmarked candle, before the first candle or in a hole between
 * candles are dropped. Open times must be ascending, because the cursor searches them by
 * bisection.
 */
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
    // Each pause is tested on its own: pauses of 0 to 30 and 30 to 60 do not cover a candle from 0
    // to 60.
    return std::any_of(gaps.cbegin(), gaps.cend(),
                       [&](const std::pair<qint64, qint64> &gap) { return gap.first <= open && gap.second >= end; });
}

// The last candle opened at or before the time; -1 before the first. Times mostly come in
// ascending order, so the walk starts from the previous answer and searches only when it must.
class CandleCursor
{
public:
    explicit CandleCursor(const std::vector<double> &openTimes) : m_times(openTimes) {}

    int at(qint64 time)
    {
        const double t = static_cast<double>(time);
        const int n = static_cast<int>(m_times.size());
        if (m_index < 0 || t < m_times[static_cast<std::size_t>(m_index)]) {
            // upper_bound finds the first candle opening after t, and the one before it is the
            // answer. With opens 0, 60 and 120, a time of 75 gives position 2 and so index 1; a
            // time of exactly 60 also gives 1.
            const auto after = std::upper_bound(m_times.cbegin(), m_times.cend(), t);
            m_index = static_cast<int>(after - m_times.cbegin()) - 1;
            return m_index;
        }
        while (m_index + 1 < n && m_times[static_cast<std::size_t>(m_index + 1)] <= t)
            ++m_index;
        return m_index;
    }

private:
    // Held by reference, so the vector must outlive the cursor and keep its order.
    const std::vector<double> &m_times;
    int m_index = -1;
};

} // namespace

std::optional<int> largeTradeThresholdClass(const MinuteFlowBuckets &buckets)
{
    // Classes are small non-negative numbers (a notional of 10^12 is class 192): counted in place.
    std::vector<qint64> perClass;
    qint64 total = 0;
    for (const auto &[minute, classes] : buckets.minutes) {
        for (const auto &[sizeClass, bucket] : classes) {
            // A negative class is counted under class 0, since it cannot index the vector.
            const auto at = static_cast<std::size_t>(std::max(sizeClass, 0));
            if (at >= perClass.size())
                perClass.resize(at + 1, 0);
            perClass[at] += bucket.count;
            total += bucket.count;
        }
    }
    if (total == 0)
        return std::nullopt;
    // With 90 trades in class 40, 6 in class 60 and 4 in class 80, wanted is 95; the running count
    // goes from 90 to 96, so class 60 is the answer.
    const double wanted = 0.95 * static_cast<double>(total);
    qint64 running = 0;
    int last = 0;
    for (std::size_t c = 0; c < perClass.size(); ++c) {
        // Empty classes are passed over, so the result is a class that really holds trades.
        if (perClass[c] == 0)
            continue;
        last = static_cast<int>(c);
        running += perClass[c];
        if (static_cast<double>(running) >= wanted)
            return last;
    }
    return last;
}

double sizeClassThreshold(int sizeClass)
{
    // Sixteen classes span a factor of ten: class 64 starts at 10,000 and class 80 at 100,000.
    // Dividing by 16.0 keeps the fraction for the classes between.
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
    // Taken over all recorded minutes, not just those inside the given candles, so the threshold
    // does not depend on which candles are passed.
    const std::optional<int> threshold = largeTradeThresholdClass(*buckets);
    if (!threshold)
        return out;
    out.thresholdClass = threshold;
    std::vector<char> recorded(n, 0);
    if (buckets->coverageStart) {
        for (std::size_t i = 0; i < n; ++i) {
            const auto open = static_cast<qint64>(openTimes[i]);
            // Coverage only has to begin before the candle ends, so a candle recorded in part
            // counts as recorded and shows the sum of that part.
            if (*buckets->coverageStart < open + intervalMs && !coveredByGap(buckets->gaps, open, open + intervalMs)) {
                recorded[i] = 1;
                // Adding to NaN would stay NaN, so a recorded candle needs its zeros before the
                // second pass.
                out.buyNotional[i] = 0;
                out.largeTradeCount[i] = 0;
                out.sellNotional[i] = 0;
            }
        }
    }
    // Needed before front() below, which is undefined on an empty vector.
    if (n == 0)
        return out;
    CandleCursor cursor(openTimes);
    for (const auto &[minute, classes] : buckets->minutes) {
        if (static_cast<double>(minute) < openTimes.front())
            continue;
        const int i = cursor.at(minute);
        const auto at = static_cast<std::size_t>(i);
        // The cursor names the last candle opened by then, even if it has already ended; the end
        // check keeps minutes in a hole out of the earlier candle.
        if (i < 0 || minute >= static_cast<qint64>(openTimes[at]) + intervalMs || !recorded[at])
            continue;
        // The minute's classes at or above the threshold, as minuteLargeTradeStats sums them.
        for (auto it = classes.lower_bound(*threshold); it != classes.cend(); ++it) {
            out.buyNotional[at] += it->second.buyNotional;
            out.sellNotional[at] -= it->second.sellNotional;
            out.largeTradeCount[at] += static_cast<double>(it->second.count);
        }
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
    // A shared empty list gives the reference something to bind to when there are no gaps, without
    // copying a list.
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
    // Without an event list the recorded candles keep their zeros and the others their NaN.
    if (n == 0 || !recording->events)
        return out;
    CandleCursor cursor(openTimes);
    for (const LiquidationEvent &event : *recording->events) {
        if (static_cast<double>(event.time) < openTimes.front())
            continue;
        const int i = cursor.at(event.time);
        const auto at = static_cast<std::size_t>(i);
        if (i < 0 || event.time >= static_cast<qint64>(openTimes[at]) + intervalMs || !recorded[at])
            continue;
        out.eventCount[at] += 1;
        const double notional = event.price * event.quantity;
        // A forced sell closes a long position, so it goes to the long side, which is drawn
        // downwards.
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
        // Down values are negative, so they are negated to compare: an up of 50 and a down of -80
        // give 88.
        if (std::isfinite(up[at]))
            m = std::max(m, up[at]);
        if (std::isfinite(down[at]))
            m = std::max(m, -down[at]);
    }
    return m > 0 ? 1.1 * m : 1.0;
}

} // namespace vantorel
