#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "chart/indicators/indicator_results.h"

namespace vantorel {

// The running state of the averages, one input at a time, so that a computation needs no line of
// intermediate values. Each performs exactly the operations of its whole-line function, in the
// same order, so the values agree to the bit.

// computeSma's window: the sum of the last n inputs and how many of them are missing.
class RunningSma
{
public:
    explicit RunningSma(int n) : m_n(n) {}
    // Takes the input at j and drops the one n places earlier (dropped is ignored while j < n);
    // returns the average at j, or none.
    double step(std::size_t j, double added, double dropped)
    {
        if (hasValue(added))
            m_sum += added;
        else
            ++m_missing;
        const auto window = std::size_t(m_n);
        if (j >= window) {
            if (hasValue(dropped))
                m_sum -= dropped;
            else
                --m_missing;
        }
        return j + 1 >= window && m_missing == 0 ? m_sum / m_n : kNoValue;
    }

private:
    int m_n;
    double m_sum = 0;
    std::size_t m_missing = 0;
};

// An average seeded with the mean of its first n inputs that exist, then moved by Step for each
// later one; missing inputs are passed over (computeEma, computeWilderRma).
template<class Step>
class RunningSeeded
{
public:
    RunningSeeded(int n, Step step) : m_n(n), m_step(step) {}
    // The average after this input, or none (a missing input, or still seeding).
    double push(double input)
    {
        if (m_n < 1 || !hasValue(input))
            return kNoValue;
        ++m_seen;
        if (m_seen < m_n) {
            m_average += input;
            return kNoValue;
        }
        m_average = m_seen == m_n ? (m_average + input) / m_n : m_step(m_average, input);
        return m_average;
    }

private:
    int m_n;
    Step m_step;
    double m_average = 0;
    int m_seen = 0;
};

inline auto runningEma(int n)
{
    const double a = 2.0 / (double(n) + 1);
    return RunningSeeded(n, [a](double ema, double value) { return value * a + ema * (1 - a); });
}

inline auto runningWilder(int n)
{
    return RunningSeeded(n, [n](double average, double value) { return (average * (n - 1) + value) / n; });
}

// computeBbi's four averages, one candle at a time.
class RunningBbi
{
public:
    static constexpr std::array<int, 4> kPeriods{3, 6, 12, 24};
    // The BBI at j, or none.
    double step(const IndicatorLine &closes, std::size_t j)
    {
        double sum = 0;
        bool complete = true;
        for (std::size_t k = 0; k < m_averages.size(); ++k) {
            const auto window = std::size_t(kPeriods[k]);
            const double average = m_averages[k].step(j, closes[j], j >= window ? closes[j - window] : 0);
            complete = complete && hasValue(average);
            sum += average;
        }
        return complete ? sum / 4 : kNoValue;
    }

private:
    std::array<RunningSma, 4> m_averages{RunningSma(kPeriods[0]), RunningSma(kPeriods[1]), RunningSma(kPeriods[2]),
                                         RunningSma(kPeriods[3])};
};

// Bollinger's bands at j around its middle (an SMA of period closes): two population
// deviations of the window away; none without a middle.
inline std::pair<double, double> bollingerBandsOf(double middle, double squares, int period)
{
    const double variance = squares / period;
    const double sigma = variance > 0 ? std::sqrt(variance) : 0;
    return {middle + 2 * sigma, middle - 2 * sigma};
}

inline std::pair<double, double> bollingerBandsAt(const IndicatorLine &closes, std::size_t j, int period,
                                                  double middle)
{
    if (!hasValue(middle))
        return {kNoValue, kNoValue};
    double squares = 0;
    for (std::size_t k = j + 1 - std::size_t(period); k <= j; ++k)
        squares += (closes[k] - middle) * (closes[k] - middle);
    return bollingerBandsOf(middle, squares, period);
}

// bollingerBandsAt of the four candles from j, whose middles all have values. Each sum adds its
// own window's squares in the same order, so the bits are the same; the four chains of
// additions overlap instead of waiting on one another.
inline void bollingerBandsAt4(const IndicatorLine &closes, std::size_t j, int period, const double *middles,
                              double *uppers, double *lowers)
{
    const auto window = std::size_t(period);
    const double *first = closes.data() + (j + 1 - window);
    double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    const double m0 = middles[0], m1 = middles[1], m2 = middles[2], m3 = middles[3];
    for (std::size_t k = 0; k < window; ++k) {
        const double c0 = first[k] - m0, c1 = first[k + 1] - m1, c2 = first[k + 2] - m2, c3 = first[k + 3] - m3;
        s0 += c0 * c0;
        s1 += c1 * c1;
        s2 += c2 * c2;
        s3 += c3 * c3;
    }
    const double sums[4] = {s0, s1, s2, s3};
    for (int lane = 0; lane < 4; ++lane)
        std::tie(uppers[lane], lowers[lane]) = bollingerBandsOf(middles[lane], sums[lane], period);
}

// computeParabolicSar one candle at a time: candles without a high, low or close are passed
// over; the first usable candle has no point.
class RunningSar
{
public:
    struct Point
    {
        double value;
        bool up;
    };
    RunningSar(double start, double step, double maximum) : m_start(start), m_step(step), m_maximum(maximum) {}
    std::optional<Point> step(const IndicatorLine &highs, const IndicatorLine &lows, const IndicatorLine &closes,
                              std::size_t j)
    {
        if (!hasValue(highs[j]) || !hasValue(lows[j]) || !hasValue(closes[j]))
            return std::nullopt;
        if (++m_seen == 1) {
            m_previous = j;
            return std::nullopt;
        }
        const std::size_t p1 = m_previous;
        if (m_seen == 2) {
            m_up = closes[j] >= closes[p1];
            m_sar = m_up ? std::min(lows[p1], lows[j]) : std::max(highs[p1], highs[j]);
            m_extreme = m_up ? std::max(highs[p1], highs[j]) : std::min(lows[p1], lows[j]);
            m_acceleration = m_start;
        } else {
            const std::size_t p2 = m_beforePrevious;
            double candidate = m_sar + (m_extreme - m_sar) * m_acceleration;
            if (m_up) {
                candidate = std::min({candidate, lows[p1], lows[p2]});
                if (lows[j] < candidate) {
                    reverse(lows[j]);
                } else {
                    m_sar = candidate;
                    if (highs[j] > m_extreme)
                        advance(highs[j]);
                }
            } else {
                candidate = std::max({candidate, highs[p1], highs[p2]});
                if (highs[j] > candidate) {
                    reverse(highs[j]);
                } else {
                    m_sar = candidate;
                    if (lows[j] < m_extreme)
                        advance(lows[j]);
                }
            }
        }
        m_beforePrevious = p1;
        m_previous = j;
        return Point{m_sar, m_up};
    }

private:
    void reverse(double extreme)
    {
        m_sar = m_extreme;
        m_up = !m_up;
        m_extreme = extreme;
        m_acceleration = m_start;
    }
    void advance(double extreme)
    {
        m_extreme = extreme;
        m_acceleration = std::min(m_acceleration + m_step, m_maximum);
    }

    double m_start;
    double m_step;
    double m_maximum;
    int m_seen = 0;
    std::size_t m_previous = 0;
    std::size_t m_beforePrevious = 0;
    bool m_up = false;
    double m_sar = 0;
    double m_extreme = 0;
    double m_acceleration = 0;
};

// computeTdSetup one candle at a time: the raw counts (not capped) of candle j, from those of
// the candle before.
class RunningTd
{
public:
    std::pair<int, int> step(const IndicatorLine &closes, std::size_t j)
    {
        const auto below = [](double a, double b) { return hasValue(a) && hasValue(b) && a < b; };
        int buy = 0;
        int sell = 0;
        if (j >= 4) {
            if (below(closes[j], closes[j - 4])) {
                if (m_buy > 0)
                    buy = m_buy + 1;
                else if (j == 4 || below(closes[j - 5], closes[j - 1]))
                    buy = 1;
            } else if (below(closes[j - 4], closes[j])) {
                if (m_sell > 0)
                    sell = m_sell + 1;
                else if (j == 4 || below(closes[j - 1], closes[j - 5]))
                    sell = 1;
            }
        }
        m_buy = buy;
        m_sell = sell;
        return {buy, sell};
    }

private:
    int m_buy = 0;
    int m_sell = 0;
};

// Highest high and lowest low of the last n candles, as slidingExtremes defines them, handed to
// report(j, highest, lowest) for every index whose window is complete (n candles with a high and a
// low since the last that has not). Each run without a gap is cut into blocks of n: a window is
// the suffix of one block joined with the prefix of the next, so a candle costs a few comparisons
// whatever n is, without branches that depend on the prices. A scan may start at begin: the
// windows that lie after it come out as they do from a scan of the whole line.
template<class Report>
void slideExtremes(const IndicatorLine &highs, const IndicatorLine &lows, int n, std::size_t count, Report report,
                   std::size_t begin = 0)
{
    if (n < 1)
        return;
    const auto window = std::size_t(n);
    if (begin >= count || window > count - begin)
        return;
    // The suffix extremes of the block before the current one.
    std::vector<double> suffixHigh(window);
    std::vector<double> suffixLow(window);
    const auto usable = [&](std::size_t j) { return hasValue(highs[j]) && hasValue(lows[j]); };
    std::size_t start = begin;
    while (start < count) {
        if (!usable(start)) {
            ++start;
            continue;
        }
        std::size_t end = start + 1;
        while (end < count && usable(end))
            ++end;
        for (std::size_t block = start; end - start >= window && block < end; block += window) {
            const std::size_t blockEnd = std::min(block + window, end);
            double prefixHigh = highs[block];
            double prefixLow = lows[block];
            for (std::size_t k = block; k < blockEnd; ++k) {
                prefixHigh = std::max(prefixHigh, highs[k]);
                prefixLow = std::min(prefixLow, lows[k]);
                if (k + 1 < start + window)
                    continue;
                const std::size_t first = k + 1 - window;
                if (first == block) {
                    report(k, prefixHigh, prefixLow);
                } else {
                    const std::size_t at = first + window - block;
                    report(k, std::max(suffixHigh[at], prefixHigh), std::min(suffixLow[at], prefixLow));
                }
            }
            if (blockEnd - block < window)
                break;
            double high = highs[blockEnd - 1];
            double low = lows[blockEnd - 1];
            for (std::size_t k = blockEnd; k-- > block;) {
                high = std::max(high, highs[k]);
                low = std::min(low, lows[k]);
                suffixHigh[k - block] = high;
                suffixLow[k - block] = low;
            }
        }
        start = end;
    }
}

} // namespace vantorel
