// The order-flow panels' series at full size: large trades over 24 h of minute buckets, 20,000
// liquidations, and the CVD divergence search, each over 1,500 candles. Targets: large trades
// under 2 ms, liquidations under 1 ms, divergences under 2 ms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "chart/indicators/flow/cvd_divergences.h"
#include "chart/indicators/flow/recorded_flow_series.h"
#include "chart/indicators/indicator_primitives.h"

using namespace vantorel;

namespace {
constexpr qint64 kMinute = 60'000;
constexpr qint64 kDay = 86'400'000;
constexpr qint64 kNow = 1'797'400'020'000 / kMinute * kMinute;
constexpr int kCandles = 1'500;

// 1-minute candles ending now: the last 24 h of buckets fall inside them.
std::vector<double> openTimes()
{
    std::vector<double> times;
    for (int i = 0; i < kCandles; ++i)
        times.push_back(double(kNow - qint64(kCandles - i) * kMinute));
    return times;
}

// Every minute of 24 h with trades spread over 40 size classes.
MinuteFlowBuckets dayOfBuckets()
{
    MinuteFlowBuckets buckets;
    buckets.coverageStart = kNow - kDay;
    buckets.gaps = {{kNow - kDay / 2, kNow - kDay / 2 + 20 * kMinute}};
    for (qint64 minute = kNow - kDay; minute < kNow; minute += kMinute) {
        auto &classes = buckets.minutes[minute];
        for (int c = 20; c < 60; ++c) {
            const qint64 n = 1 + (minute / kMinute * 31 + c * 17) % 23;
            classes[c] = TradeSizeBucket{double(n) * std::pow(10.0, c / 16.0), double(n) * 0.8 * std::pow(10.0, c / 16.0), n};
        }
    }
    return buckets;
}

QList<LiquidationEvent> liquidations()
{
    QList<LiquidationEvent> events;
    const qint64 span = qint64(kCandles) * kMinute;
    for (int i = 0; i < 20'000; ++i)
        events.append(LiquidationEvent{kNow - span + qint64(i) * span / 20'000, 65'000.0 + i % 300, 0.01 * (1 + i % 50),
                                       i % 3 == 0});
    return events;
}

struct Swings
{
    std::vector<double> highs, lows, closes, cvd, atr;
};

// A wave with a ripple, and a CVD that drifts against it now and then, so that swings and
// divergences both occur.
Swings swings()
{
    Swings s;
    double cvd = 0;
    for (int i = 0; i < kCandles; ++i) {
        const double close = 100 + 6 * std::sin(i / 11.0) + 2 * std::sin(i / 3.7);
        s.closes.push_back(close);
        s.highs.push_back(close + 0.8 + 0.3 * std::cos(i / 2.0));
        s.lows.push_back(close - 0.8 - 0.3 * std::sin(i / 2.5));
        cvd += 50 * std::sin(i / 17.0) - 30 * std::cos(i / 5.0);
        s.cvd.push_back(cvd);
    }
    s.atr = computeWilderAtr(s.highs, s.lows, s.closes);
    return s;
}

void largeTradesSeries(benchmark::State &state)
{
    const MinuteFlowBuckets buckets = dayOfBuckets();
    const std::vector<double> times = openTimes();
    for (auto _ : state) {
        LargeTradesSeries series = computeLargeTradesSeries(&buckets, times, kMinute);
        benchmark::DoNotOptimize(series);
    }
    state.counters["minutes"] = double(buckets.minutes.size());
}
BENCHMARK(largeTradesSeries)->Unit(benchmark::kMillisecond);

void liquidationsSeries(benchmark::State &state)
{
    const QList<LiquidationEvent> events = liquidations();
    const QList<std::pair<qint64, qint64>> gaps{{kNow - 300 * kMinute, kNow - 290 * kMinute}};
    const std::vector<double> times = openTimes();
    const LiquidationRecordingView recording{kNow - qint64(kCandles) * kMinute, &events, &gaps};
    for (auto _ : state) {
        LiquidationsSeries series = computeLiquidationsSeries(recording, times, kMinute);
        benchmark::DoNotOptimize(series);
    }
}
BENCHMARK(liquidationsSeries)->Unit(benchmark::kMillisecond);

void divergenceSearch(benchmark::State &state)
{
    const Swings s = swings();
    std::size_t found = 0;
    for (auto _ : state) {
        std::vector<CvdDivergence> divergences = detectCvdDivergences(s.highs, s.lows, s.cvd, s.atr);
        found = divergences.size();
        benchmark::DoNotOptimize(divergences);
    }
    state.counters["divergences"] = double(found);
}
BENCHMARK(divergenceSearch)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
