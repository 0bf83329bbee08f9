// Every indicator computation of the chart on the shared 100,000 one-minute candles, and a second
// read of every key from the chart's result cache. Targets: all computations together under
// 60 ms; a cached read under 1 microsecond a key.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include <QJsonObject>
#include <QList>

#include "bench_candles.h"
#include "chart/indicators/candle_columns.h"
#include "chart/indicators/indicator_result_cache.h"
#include "chart/indicators/input_series.h"
#include "chart/indicators/overlay_indicators.h"
#include "chart/indicators/panel_indicator_cache.h"
#include "chart/indicators/panel_indicators.h"
#include "chart/indicators/price_overlay_cache.h"
#include "foundation/platform/allocator_tuning.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
using Clock = std::chrono::steady_clock;

constexpr double kComputeTargetMs = 60;
constexpr double kReadTargetUs = 1;

const CandleColumns &benchCandles()
{
    static const CandleColumns columns = bench::readBenchCandles(VANTOREL_BENCH_CANDLES);
    return columns;
}

QList<QJsonObject> benchRows()
{
    return bench::candleRows(benchCandles());
}

bool haveData(benchmark::State &state)
{
    if (benchCandles().size() != 100'000) {
        state.SkipWithError("the benchmark candles could not be read");
        return false;
    }
    return true;
}

void computeAll(const CandleColumns &c)
{
    benchmark::DoNotOptimize(computeMaRibbon(c.close));
    benchmark::DoNotOptimize(computeEmaRibbon(c.close));
    benchmark::DoNotOptimize(computeBbi(c.close));
    benchmark::DoNotOptimize(computeBollinger(c.close));
    benchmark::DoNotOptimize(computeParabolicSar(c.high, c.low, c.close));
    benchmark::DoNotOptimize(computeDonchian(c.high, c.low));
    benchmark::DoNotOptimize(computeKeltner(c.high, c.low, c.close));
    benchmark::DoNotOptimize(computeIchimoku(c.high, c.low, c.close));
    benchmark::DoNotOptimize(computeTdSetup(c.close));
    benchmark::DoNotOptimize(computeRsiRibbon(c.close, {6, 12, 24}));
    benchmark::DoNotOptimize(computeStochRsi(c.close));
    benchmark::DoNotOptimize(computeKdj(c.high, c.low, c.close));
    benchmark::DoNotOptimize(computeDmi(c.high, c.low, c.close));
    const IndicatorLine obv = computeObv(c.close, c.volume);
    benchmark::DoNotOptimize(computeMaObv(obv));
    benchmark::DoNotOptimize(computeBrar(c.open, c.high, c.low, c.close));
    benchmark::DoNotOptimize(computeAo(c.high, c.low));
    benchmark::DoNotOptimize(computeMacd(c.close));
}

// Every computation of the folder once over the 100,000 candles.
void BM_EveryComputation(benchmark::State &state)
{
    if (!haveData(state))
        return;
    const CandleColumns &c = benchCandles();
    double worst = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        computeAll(c);
        worst = std::max(worst, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    state.counters["worst_ms"] = worst;
    state.counters["target_ms"] = kComputeTargetMs;
    state.counters["meets_target"] = worst < kComputeTargetMs ? 1 : 0;
}
BENCHMARK(BM_EveryComputation)->Unit(benchmark::kMillisecond)->Iterations(10);

void readEveryKey(IndicatorResultCache &cache, const QList<QJsonObject> &rows)
{
    benchmark::DoNotOptimize(inputSeries(cache, rows, CandleField::Open));
    benchmark::DoNotOptimize(inputSeries(cache, rows, CandleField::High));
    benchmark::DoNotOptimize(inputSeries(cache, rows, CandleField::Low));
    benchmark::DoNotOptimize(inputSeries(cache, rows, CandleField::Close));
    benchmark::DoNotOptimize(inputSeries(cache, rows, CandleField::Volume));
    benchmark::DoNotOptimize(cachedMaRibbon(cache, rows));
    benchmark::DoNotOptimize(cachedEmaRibbon(cache, rows));
    benchmark::DoNotOptimize(cachedBbi(cache, rows));
    benchmark::DoNotOptimize(cachedBollinger(cache, rows));
    benchmark::DoNotOptimize(cachedParabolicSar(cache, rows));
    benchmark::DoNotOptimize(cachedDonchian(cache, rows));
    benchmark::DoNotOptimize(cachedKeltner(cache, rows));
    benchmark::DoNotOptimize(cachedIchimoku(cache, rows));
    benchmark::DoNotOptimize(cachedTdSetup(cache, rows));
    benchmark::DoNotOptimize(cachedRsi(cache, rows));
    benchmark::DoNotOptimize(cachedStochRsi(cache, rows));
    benchmark::DoNotOptimize(cachedKdj(cache, rows));
    benchmark::DoNotOptimize(cachedDmi(cache, rows));
    benchmark::DoNotOptimize(cachedObv(cache, rows));
    benchmark::DoNotOptimize(cachedMaObv(cache, rows));
    benchmark::DoNotOptimize(cachedBrar(cache, rows));
    benchmark::DoNotOptimize(cachedAo(cache, rows));
    benchmark::DoNotOptimize(cachedMacd(cache, rows));
}
constexpr int kKeysRead = 23;

// A second read of every key, as each rebuild of the chart does it.
void BM_SecondRead(benchmark::State &state)
{
    if (!haveData(state))
        return;
    const QList<QJsonObject> rows = benchRows();
    IndicatorResultCache cache;
    cache.bindSource(&rows);
    readEveryKey(cache, rows);
    for (auto _ : state)
        readEveryKey(cache, rows);
    state.counters["us_per_key"] = benchmark::Counter(double(state.iterations()) * kKeysRead,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["target_us_per_key"] = kReadTargetUs;
}
BENCHMARK(BM_SecondRead)->Unit(benchmark::kMicrosecond);
} // namespace

// The program's own allocator settings, as its start applies them.
int main(int argc, char **argv)
{
    keepFreedMemoryForReuse();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
