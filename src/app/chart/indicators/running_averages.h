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
    // Whether step(j) may go the gap-free way: a full window without a missing value, and the
    // inputs from j - n on existing.
    bool steadyAt(std::size_t j) const { return m_n >= 1 && m_missing == 0 && j >= std::size_t(m_n); }
    int period() const { return m_n; }

private:
    template<std::size_t K, class Sink>
    friend void stepSmasGapFree(const std::array<RunningSma *, K> &averages, const double *values, std::size_t from,
                                std::size_t to, Sink sink);
    template<std::size_t K>
    friend void stepSmasGapFreeInto(const std::array<RunningSma *, K> &averages, const double *values,
                                    std::size_t from, std::size_t to, const std::array<double *, K> &out);

    int m_n;
    double m_sum = 0;
    std::size_t m_missing = 0;
};

// How many candles the gap-free kernels take at a time: their sums are divided a block at a
// time, so that the divisions go two or four at once instead of waiting on each addition.
inline constexpr std::size_t kGapFreeBlock = 64;

// RunningSma::step of each average over j = from .. to - 1, where every average is steadyAt(from)
// and every value from from - n on exists: the same additions in the same order, without the
// tests, the averages' chains side by side. sink(j0, count, means) takes each block: means[k][i]
// is average k at j0 + i.
template<std::size_t K, class Sink>
void stepSmasGapFree(const std::array<RunningSma *, K> &averages, const double *values, std::size_t from,
                     std::size_t to, Sink sink)
{
    double sums[K];
    std::size_t windows[K];
    double periods[K];
    for (std::size_t k = 0; k < K; ++k) {
        sums[k] = averages[k]->m_sum;
        windows[k] = std::size_t(averages[k]->m_n);
        periods[k] = double(averages[k]->m_n);
    }
    double means[K][kGapFreeBlock] = {};
    for (std::size_t j0 = from; j0 < to; j0 += kGapFreeBlock) {
        const std::size_t count = std::min(kGapFreeBlock, to - j0);
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t j = j0 + i;
            // Unrolled, so that each sum stays in a register.
#pragma GCC unroll 4
            for (std::size_t k = 0; k < K; ++k) {
                sums[k] += values[j];
                sums[k] -= values[j - windows[k]];
                means[k][i] = sums[k];
            }
        }
        // A whole block each time, so the divisions go as vectors; the tail's extra lanes are unused.
        for (std::size_t k = 0; k < K; ++k) {
            const double period = periods[k];
            for (std::size_t i = 0; i < kGapFreeBlock; ++i)
                means[k][i] /= period;
        }
        sink(j0, count, means);
    }
    for (std::size_t k = 0; k < K; ++k)
        averages[k]->m_sum = sums[k];
}

// stepSmasGapFree straight into the averages' lines: out[k][j] is average k at j.
template<std::size_t K>
void stepSmasGapFreeInto(const std::array<RunningSma *, K> &averages, const double *values, std::size_t from,
                         std::size_t to, const std::array<double *, K> &out)
{
    double sums[K];
    std::size_t windows[K];
    double periods[K];
    for (std::size_t k = 0; k < K; ++k) {
        sums[k] = averages[k]->m_sum;
        windows[k] = std::size_t(averages[k]->m_n);
        periods[k] = double(averages[k]->m_n);
    }
    for (std::size_t j0 = from; j0 < to; j0 += kGapFreeBlock) {
        const std::size_t count = std::min(kGapFreeBlock, to - j0);
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t j = j0 + i;
#pragma GCC unroll 4
            for (std::size_t k = 0; k < K; ++k) {
                sums[k] += values[j];
                sums[k] -= values[j - windows[k]];
                out[k][j] = sums[k];
            }
        }
        for (std::size_t k = 0; k < K; ++k) {
            double *block = out[k] + j0;
            const double period = periods[k];
            if (count == kGapFreeBlock) {
                for (std::size_t i = 0; i < kGapFreeBlock; ++i)
                    block[i] /= period;
            } else {
                for (std::size_t i = 0; i < count; ++i)
                    block[i] /= period;
            }
        }
    }
    for (std::size_t k = 0; k < K; ++k)
        averages[k]->m_sum = sums[k];
}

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
    // Seeded: push() of an existing input is the step alone.
    bool seeded() const { return m_n >= 1 && m_seen >= m_n; }
    // push() of inputs that all exist, once seeded, without the tests.
    double pushGapFree(double input)
    {
        m_average = m_step(m_average, input);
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
    bool steadyAt(std::size_t j) const
    {
        return std::all_of(m_averages.begin(), m_averages.end(), [j](const RunningSma &a) { return a.steadyAt(j); });
    }
    // step() over j = from .. to - 1 once steadyAt(from), every close from from - 24 on existing.
    void stepGapFree(const IndicatorLine &closes, std::size_t from, std::size_t to, double *out)
    {
        stepSmasGapFree(std::array<RunningSma *, 4>{&m_averages[0], &m_averages[1], &m_averages[2], &m_averages[3]},
                        closes.data(), from, to, [out](std::size_t j0, std::size_t count, const auto &means) {
                            for (std::size_t i = 0; i < count; ++i) {
                                double sum = 0;
                                sum += means[0][i];
                                sum += means[1][i];
                                sum += means[2][i];
                                sum += means[3][i];
                                out[j0 + i] = sum / 4;
                            }
                        });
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

// bollingerBandsAt of the kBollingerLanes candles from j, whose middles all have values. Each
// sum adds its own window's squares in the same order, so the bits are the same; the chains of
// additions overlap instead of waiting on one another, and go as vectors.
inline constexpr std::size_t kBollingerLanes = 8;

inline void bollingerBandsAtLanes(const IndicatorLine &closes, std::size_t j, int period, const double *middles,
                                  double *uppers, double *lowers)
{
    constexpr std::size_t kLanes = kBollingerLanes;
    const auto window = std::size_t(period);
    const double *first = closes.data() + (j + 1 - window);
    double sums[kLanes] = {};
    for (std::size_t k = 0; k < window; ++k) {
        for (std::size_t lane = 0; lane < kLanes; ++lane) {
            const double d = first[k + lane] - middles[lane];
            sums[lane] += d * d;
        }
    }
    for (std::size_t lane = 0; lane < kLanes; ++lane)
        std::tie(uppers[lane], lowers[lane]) = bollingerBandsOf(middles[lane], sums[lane], period);
}

// The bands of candles from .. to - 1 around their middles (bollingerBandsAt), whole runs of
// lanes at a time where the middles have values.
inline void bollingerBandsInto(const IndicatorLine &closes, std::size_t from, std::size_t to, int period,
                               const double *middles, double *uppers, double *lowers)
{
    std::size_t j = from;
    while (j < to) {
        if (j + kBollingerLanes <= to && std::all_of(middles + j, middles + j + kBollingerLanes, hasValue)) {
            bollingerBandsAtLanes(closes, j, period, middles + j, uppers + j, lowers + j);
            j += kBollingerLanes;
        } else {
            std::tie(uppers[j], lowers[j]) = bollingerBandsAt(closes, j, period, middles[j]);
            ++j;
        }
    }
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

    // Whether step(j) may go the gap-free way: the trend has started and the last two candles
    // were j - 1 and j - 2.
    bool steadyAt(std::size_t j) const { return m_seen >= 2 && j >= 2 && m_previous + 1 == j && m_beforePrevious + 2 == j; }
    // step() over j = from .. to - 1 once steadyAt(from), every input from from - 2 on existing:
    // the same comparisons without the tests and the candle bookkeeping.
    void stepGapFree(const double *highs, const double *lows, std::size_t from, std::size_t to, double *values,
                     std::optional<bool> *uptrend)
    {
        double sar = m_sar;
        double extreme = m_extreme;
        double acceleration = m_acceleration;
        bool up = m_up;
        for (std::size_t j = from; j < to; ++j) {
            double candidate = sar + (extreme - sar) * acceleration;
            // std::min and std::max of a list keep the first of equal values; so do these.
            if (up) {
                candidate = lows[j - 1] < candidate ? lows[j - 1] : candidate;
                candidate = lows[j - 2] < candidate ? lows[j - 2] : candidate;
                if (lows[j] < candidate) {
                    sar = extreme;
                    up = false;
                    extreme = lows[j];
                    acceleration = m_start;
                } else {
                    sar = candidate;
                    if (highs[j] > extreme) {
                        extreme = highs[j];
                        acceleration = std::min(acceleration + m_step, m_maximum);
                    }
                }
            } else {
                candidate = candidate < highs[j - 1] ? highs[j - 1] : candidate;
                candidate = candidate < highs[j - 2] ? highs[j - 2] : candidate;
                if (highs[j] > candidate) {
                    sar = extreme;
                    up = true;
                    extreme = highs[j];
                    acceleration = m_start;
                } else {
                    sar = candidate;
                    if (lows[j] < extreme) {
                        extreme = lows[j];
                        acceleration = std::min(acceleration + m_step, m_maximum);
                    }
                }
            }
            values[j] = sar;
            uptrend[j] = up;
        }
        if (from >= to)
            return;
        m_sar = sar;
        m_extreme = extreme;
        m_acceleration = acceleration;
        m_up = up;
        m_seen = std::max(m_seen, 3);
        m_previous = to - 1;
        m_beforePrevious = to - 2;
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
