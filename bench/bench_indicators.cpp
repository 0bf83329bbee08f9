// Every indicator line the catalogue computes from candles, on the shared 100,000 one-minute
// candles: one row per indicator through the whole-list functions, the same overlays through the
// price pane's own path (OverlayRefresh, a fresh chart and a live refresh of the newest candle),
// and a second read of every key from the chart's result cache. Each row runs once to warm up,
// then kRuns times; the median is the figure, against its target where one is set.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <QJsonObject>
#include <QList>

#include "alerts/brief/support_resistance.h"
#include "bench_candles.h"
#include "chart/indicators/candle_columns.h"
#include "chart/indicators/indicator_primitives.h"
#include "chart/indicators/indicator_result_cache.h"
#include "chart/indicators/input_series.h"
#include "chart/indicators/overlay_indicators.h"
#include "chart/indicators/overlay_refresh.h"
#include "chart/indicators/panel_indicator_cache.h"
#include "chart/indicators/panel_indicators.h"
#include "chart/indicators/price_overlay_cache.h"
#include "foundation/platform/allocator_tuning.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
using Clock = std::chrono::steady_clock;

// Each registered row that goes through timeRuns gets exactly this many measured passes. An odd
// count makes the median one real measurement: of 15 sorted times it is the one at index 7.
constexpr int kRuns = 15;
// Only reported beside the measured figure; unlike the millisecond targets, it gets no
// meets_target counter.
constexpr double kReadTargetUs = 1;

const CandleColumns &benchCandles()
{
    // The function-local static reads the candles on the first call, and every later call hands
    // out the same columns. The benchmarks call haveData first, so that read stays out of the
    // measured time.
    static const CandleColumns columns = bench::readBenchCandles(VANTOREL_BENCH_CANDLES);
    return columns;
}

// Must come first in each benchmark: the work below indexes candle 0 and the newest candle without
// a check of its own. On false the state is already marked as skipped, so the caller only has to
// return.
bool haveData(benchmark::State &state)
{
    // The count must match exactly, since the targets hold for 100,000 candles and a shorter or
    // longer list would give figures that cannot be compared with them.
    if (benchCandles().size() != 100'000) {
        state.SkipWithError("the benchmark candles could not be read");
        return false;
    }
    return true;
}

// What a row runs: a computation over the candles, its result kept from the optimiser.
using Work = std::function<void(const CandleColumns &)>;

// trueRangeAt gives one value per index, so the loop over the list stands here. The line is
// allocated inside the function, which makes the allocation part of the measured time.
void trueRanges(const CandleColumns &c)
{
    IndicatorLine ranges(c.size());
    for (std::size_t i = 0; i < ranges.size(); ++i)
        ranges[i] = trueRangeAt(c.high, c.low, c.close, i);
    benchmark::DoNotOptimize(ranges.data());
}

// The average is taken over the OBV line, so both are measured as one row, and the row's target
// covers the two together. Passing obv on keeps its computation alive; only the final result needs
// DoNotOptimize.
void obvAndAverage(const CandleColumns &c)
{
    const IndicatorLine obv = computeObv(c.close, c.volume);
    benchmark::DoNotOptimize(computeMaObv(obv));
}

void volumeAverages(const CandleColumns &c)
{
    benchmark::DoNotOptimize(computeVolumeAverages(c.volume));
}

// As the price pane computes them for a new candle list: the newest candle's ATR, then the zones.
void supportResistance(const CandleColumns &c)
{
    // With 100,000 candles this is 99,999. An empty list would give -1 and make the reads of
    // candle 0 below invalid, which haveData rules out.
    const auto last = qsizetype(c.size()) - 1;
    // The first candle has no previous close, so its high minus low is the starting value from
    // which the average is carried to the newest candle. The time of this pass counts towards the
    // row.
    const double atr = wilderAtrFrom(c.high, c.low, c.close, 0, c.high[0] - c.low[0], last);
    benchmark::DoNotOptimize(computeSupportResistanceZones(c.high, c.low, c.close, atr));
}

void swings(const CandleColumns &c)
{
    benchmark::DoNotOptimize(findRecentSwings(BarSeries(c.high), BarSeries(c.low)));
}

// A std::function holds the work so that the table can mix lambdas with the named functions above.
// The name is a string literal, so the bare pointer stays valid for the whole run.
struct Row
{
    const char *name;
    // In milliseconds for one pass over the list.
    double targetMs; // 0: no target of its own
    Work work;
};

// One row per line of the catalogue computed from the candles.
const std::vector<Row> &wholeListRows()
{
    // Both registerRows and BM_WholeSet walk this table, so a row added here becomes a benchmark
    // of its own and also adds its time to the whole set. The true range is kept out of it and
    // registered by hand.
    static const std::vector<Row> rows{
        {"sma_7_25_99", 0.34, [](const CandleColumns &c) { benchmark::DoNotOptimize(computeMaRibbon(c.close)); }},
        {"ema_7_25_99", 0, [](const CandleColumns &c) { benchmark::DoNotOptimize(computeEmaRibbon(c.close)); }},
        {"bbi", 0.58, [](const CandleColumns &c) { benchmark::DoNotOptimize(computeBbi(c.close)); }},
        {"bollinger", 0.50, [](const CandleColumns &c) { benchmark::DoNotOptimize(computeBollinger(c.close)); }},
        {"parabolic_sar", 0.59,
         [](const CandleColumns &c) { benchmark::DoNotOptimize(computeParabolicSar(c.high, c.low, c.close)); }},
        {"donchian", 0, [](const CandleColumns &c) { benchmark::DoNotOptimize(computeDonchian(c.high, c.low)); }},
        {"keltner", 1.06,
         [](const CandleColumns &c) { benchmark::DoNotOptimize(computeKeltner(c.high, c.low, c.close)); }},
        {"ichimoku", 0,
         [](const CandleColumns &c) { benchmark::DoNotOptimize(computeIchimoku(c.high, c.low, c.close)); }},
        {"td_setup", 0, [](const CandleColumns &c) { benchmark::DoNotOptimize(computeTdSetup(c.close)); }},
        {"support_resistance", 0, supportResistance},
        {"swings", 0, swings},
        {"volume_ma5_ma10", 0.23, volumeAverages},
        {"rsi_6_12_24", 0, [](const CandleColumns &c) { benchmark::DoNotOptimize(computeRsiRibbon(c.close, {6, 12, 24})); }},
        {"stoch_rsi", 0, [](const CandleColumns &c) { benchmark::DoNotOptimize(computeStochRsi(c.close)); }},
        {"kdj", 0, [](const CandleColumns &c) { benchmark::DoNotOptimize(computeKdj(c.high, c.low, c.close)); }},
        {"dmi", 0, [](const CandleColumns &c) { benchmark::DoNotOptimize(computeDmi(c.high, c.low, c.close)); }},
        {"obv_maobv", 0.61, obvAndAverage},
        {"brar", 0, [](const CandleColumns &c) { benchmark::DoNotOptimize(computeBrar(c.open, c.high, c.low, c.close)); }},
        {"ao", 0, [](const CandleColumns &c) { benchmark::DoNotOptimize(computeAo(c.high, c.low)); }},
        {"macd", 0, [](const CandleColumns &c) { benchmark::DoNotOptimize(computeMacd(c.close)); }},
    };
    return rows;
}

constexpr double kWholeSetTargetMs = 12;

// The price pane's overlays through OverlayRefresh, each on a first candle list.
using RefreshCall = void (*)(OverlayRefresh &, const CandleColumns &);

// The calls capture nothing, so a plain function pointer is enough here. There is no target field,
// and the rows built from this table report only their median.
struct RefreshRow
{
    const char *name;
    RefreshCall call;
};

const std::vector<RefreshRow> &refreshRows()
{
    // Used for the single refresh rows and by everyOverlay, so an entry added here also enters the
    // every_overlay and live_tail figures.
    static const std::vector<RefreshRow> rows{
        {"sma_7_25_99", [](OverlayRefresh &r, const CandleColumns &c) { benchmark::DoNotOptimize(r.maRibbon(c)); }},
        {"ema_7_25_99", [](OverlayRefresh &r, const CandleColumns &c) { benchmark::DoNotOptimize(r.emaRibbon(c)); }},
        {"bbi", [](OverlayRefresh &r, const CandleColumns &c) { benchmark::DoNotOptimize(r.bbi(c)); }},
        {"bollinger", [](OverlayRefresh &r, const CandleColumns &c) { benchmark::DoNotOptimize(r.bollinger(c)); }},
        {"parabolic_sar", [](OverlayRefresh &r, const CandleColumns &c) { benchmark::DoNotOptimize(r.parabolicSar(c)); }},
        {"donchian", [](OverlayRefresh &r, const CandleColumns &c) { benchmark::DoNotOptimize(r.donchian(c)); }},
        {"keltner", [](OverlayRefresh &r, const CandleColumns &c) { benchmark::DoNotOptimize(r.keltner(c)); }},
        {"ichimoku", [](OverlayRefresh &r, const CandleColumns &c) { benchmark::DoNotOptimize(r.ichimoku(c)); }},
        {"td_setup", [](OverlayRefresh &r, const CandleColumns &c) { benchmark::DoNotOptimize(r.tdSetup(c)); }},
    };
    return rows;
}

// All overlays run on the same OverlayRefresh, so the caller must have announced the list with
// nextList once before this, not once per overlay.
void everyOverlay(OverlayRefresh &refresh, const CandleColumns &c)
{
    for (const RefreshRow &row : refreshRows())
        row.call(refresh, c);
}

// Takes the values by copy because it sorts them. For 3, 1, 2 it returns the middle value 2; for
// 4, 1, 3, 2 it returns the mean of 2 and 3, which is 2.5. An empty list gives 0 instead of an
// index out of range.
double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Times run once per iteration after one warm-up run; prepare runs before each, untimed.
void timeRuns(benchmark::State &state, double targetMs, const std::function<void()> &prepare,
              const std::function<void()> &run)
{
    // The warm-up goes through prepare as well, so that run meets the same conditions as in the
    // loop. Its time is not added to ms.
    prepare();
    run();
    std::vector<double> ms;
    for (auto _ : state) {
        // Pausing keeps prepare out of the library's own time column. The median does not depend
        // on it, since it comes from the clock readings taken directly around run.
        state.PauseTiming();
        prepare();
        state.ResumeTiming();
        // Read after ResumeTiming, so the cost of pausing and resuming stays out of this sample.
        const auto start = Clock::now();
        run();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    const double median = medianOf(ms);
    state.counters["median_ms"] = median;
    // A target of 0 adds neither counter, so a row without a target cannot appear as met or
    // missed.
    if (targetMs > 0) {
        state.counters["target_ms"] = targetMs;
        // A median equal to the target counts as met. This is only a counter in the output: a
        // missed target does not stop the run or change the exit code.
        state.counters["meets_target"] = median <= targetMs ? 1 : 0;
    }
}

void BM_WholeList(benchmark::State &state, const Row &row)
{
    if (!haveData(state))
        return;
    // Nothing has to be reset between runs, because each whole-list function starts again from the
    // candle columns.
    timeRuns(state, row.targetMs, [] {}, [&row] { row.work(benchCandles()); });
}

void BM_TrueRange(benchmark::State &state)
{
    if (!haveData(state))
        return;
    timeRuns(state, 0.11, [] {}, [] { trueRanges(benchCandles()); });
}

// Every line of the catalogue once over the 100,000 candles, as a chart with all of them on.
void BM_WholeSet(benchmark::State &state)
{
    if (!haveData(state))
        return;
    // One sample covers a full walk over the table, so the median belongs to the complete set and
    // is not a sum of the single medians.
    timeRuns(state, kWholeSetTargetMs, [] {}, [] {
        for (const Row &row : wholeListRows())
            row.work(benchCandles());
    });
}

// A fresh chart: each overlay computed over the whole first list.
void BM_Refresh(benchmark::State &state, const RefreshRow &row)
{
    if (!haveData(state))
        return;
    OverlayRefresh refresh;
    timeRuns(
        state, 0,
        [&refresh] {
            // Assigning a new object drops the state of the previous run, so each run computes its
            // overlay from the beginning. This happens in prepare, which also keeps the release of
            // the old results out of the time.
            refresh = OverlayRefresh();
            // 0 says that no earlier candle can be carried over; the live refresh below passes the
            // index of the newest candle instead.
            refresh.nextList(0);
        },
        [&] { row.call(refresh, benchCandles()); });
}

void BM_RefreshEveryOverlay(benchmark::State &state)
{
    if (!haveData(state))
        return;
    OverlayRefresh refresh;
    timeRuns(
        state, 0,
        [&refresh] {
            // Reset once per run and not per overlay, as a new chart would meet its first list
            // with all overlays on.
            refresh = OverlayRefresh();
            refresh.nextList(0);
        },
        [&refresh] { everyOverlay(refresh, benchCandles()); });
}

// A live refresh: the newest candle's close moved, every overlay carried on from its state.
void BM_RefreshLiveTail(benchmark::State &state)
{
    if (!haveData(state))
        return;
    const CandleColumns &base = benchCandles();
    // A full copy that differs from base only in the last close. Both lists have the same length
    // and the same earlier candles, which is what nextList is told when they are swapped.
    CandleColumns moved = base;
    moved.close.back() += 0.37;
    // Made once and never reset here, unlike in the fresh-chart rows: each run needs the state
    // that the run before it left behind.
    OverlayRefresh refresh;
    bool odd = false;
    timeRuns(
        state, 0,
        [&] {
            // Alternate two lists so that each refresh has a change to carry on from.
            odd = !odd;
            // 99,999 for this list, so only the newest candle is announced as changed. The warm-up
            // works on moved, the first measured run on base, the second on moved again, and so
            // on.
            refresh.nextList(base.size() - 1);
        },
        [&] { everyOverlay(refresh, odd ? moved : base); });
}

// Rows must be the list the cache was bound to. The first call fills the cache and the later ones
// read it back, so the same function serves as preparation and as measured work.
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
// Must equal the number of reads in readEveryKey, five input series and eighteen indicators,
// because the time per key is divided by it. Change both together.
constexpr int kKeysRead = 23;

// A second read of every key, as each rebuild of the chart does it.
void BM_SecondRead(benchmark::State &state)
{
    if (!haveData(state))
        return;
    // Declared before the cache, which is given its address, so the list outlives the cache when
    // the function ends.
    const QList<QJsonObject> rows = bench::candleRows(benchCandles());
    IndicatorResultCache cache;
    cache.bindSource(&rows);
    // This first read does the computing and stands before the loop, so that the loop measures
    // only repeated reads.
    readEveryKey(cache, rows);
    for (auto _ : state)
        readEveryKey(cache, rows);
    // The rate flag divides the number of keys read by the elapsed time, and the invert flag turns
    // that into time per key. For 1,000 iterations the count is 23,000 keys.
    state.counters["us_per_key"] = benchmark::Counter(double(state.iterations()) * kKeysRead,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["target_us_per_key"] = kReadTargetUs;
}

// Registered at run time because the names and arguments come from the tables. The prefix before
// the slash groups the rows, so a filter can select one path.
void registerRows()
{
    // A fixed iteration count replaces the library's search for one, so the benchmark function is
    // entered once and ms collects exactly kRuns samples.
    benchmark::RegisterBenchmark("whole/true_range", BM_TrueRange)->Unit(benchmark::kMillisecond)->Iterations(kRuns);
    for (const Row &row : wholeListRows()) {
        benchmark::RegisterBenchmark((std::string("whole/") + row.name).c_str(), BM_WholeList, row)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(kRuns);
    }
    benchmark::RegisterBenchmark("whole/every_line", BM_WholeSet)->Unit(benchmark::kMillisecond)->Iterations(kRuns);
    for (const RefreshRow &row : refreshRows()) {
        benchmark::RegisterBenchmark((std::string("refresh/") + row.name).c_str(), BM_Refresh, row)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(kRuns);
    }
    benchmark::RegisterBenchmark("refresh/every_overlay", BM_RefreshEveryOverlay)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(kRuns);
    benchmark::RegisterBenchmark("refresh/live_tail", BM_RefreshLiveTail)->Unit(benchmark::kMillisecond)->Iterations(kRuns);
    // No fixed count here: one pass over cached results is short, so the library chooses enough
    // iterations for a steady figure.
    benchmark::RegisterBenchmark("cache/second_read", BM_SecondRead)->Unit(benchmark::kMicrosecond);
}
} // namespace

// The program's own allocator settings, as its start applies them.
int main(int argc, char **argv)
{
    // Called before the candles are read or any row runs, so that all measured allocations happen
    // under the same settings.
    keepFreedMemoryForReuse();
    benchmark::Initialize(&argc, argv);
    // Has to precede RunSpecifiedBenchmarks, which runs only what is registered by then.
    registerRows();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
