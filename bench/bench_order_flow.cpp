// The order-flow feed: the back-fill merge at full size, one live trade into a full feed, and the
// memory of five full feeds (50,000 raw trades and 24 h of minute buckets each).
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <vector>

#include <QCoreApplication>

#include "chart/market/agg_trade_feed.h"
#include "chart/market/agg_trade_merge.h"
#include "chart/market/agg_trade_stream.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
constexpr qint64 kNow = 1'797'400'000'000;
constexpr qint64 kDay = 86'400'000;
constexpr qint64 kFifteenMinutes = 900'000;

// Prices near 65,000 and sizes spread over the log classes, from a fixed sequence.
AggTrade tradeAt(qint64 id, qint64 time)
{
    const double price = 65'000.0 + double((id * 7919) % 2000) - 1000.0;
    const double quantity = 0.001 * double(1 + (id * 104729) % 20000);
    return AggTrade{.id = id, .time = time, .price = price, .quantity = quantity, .isTakerBuy = (id % 3) != 0};
}

std::deque<AggTrade> tradesBetween(qint64 firstId, qint64 count, qint64 fromMs, qint64 toMs)
{
    std::deque<AggTrade> trades;
    const double step = double(toMs - fromMs) / double(count);
    for (qint64 i = 0; i < count; ++i)
        trades.push_back(tradeAt(firstId + i, fromMs + qint64(double(i) * step)));
    return trades;
}

// A feed that never connects or asks anything: only its data is measured.
std::unique_ptr<AggTradeFeed> quietFeed()
{
    AggTradeStream::Seams seams;
    seams.connect = [](const QUrl &, StreamChannel::Handlers) { return std::unique_ptr<StreamChannel>(); };
    seams.historyGet = [](QUrl) -> QCoro::Task<std::optional<HttpResponse>> { co_return std::nullopt; };
    return std::make_unique<AggTradeFeed>(u"BTCUSDT"_s, new AggTradeStream(seams));
}

// 24 h of trades into the buckets, then 50,000 in the last 15 minutes as the raw trades.
void fill(AggTradeFeed &feed)
{
    qint64 id = 0;
    for (qint64 at = kNow - kDay; at < kNow - kFifteenMinutes; at += 1000)
        feed.ingest(tradeAt(id++, at));
    for (const AggTrade &trade : tradesBetween(id, 50'000, kNow - kFifteenMinutes, kNow))
        feed.ingest(trade);
}

long residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * 4096;
}

// A back-fill of 1,000 trades, 200 of them already kept, into 50,000 kept ones.
void mergeBackfill(benchmark::State &state)
{
    const std::deque<AggTrade> kept = tradesBetween(1000, 50'000, kNow - kFifteenMinutes, kNow);
    const std::deque<AggTrade> recent = tradesBetween(0, 1200, kNow - kFifteenMinutes - 60'000, kNow - kFifteenMinutes + 20'000);
    const QList<AggTrade> backfilled(recent.begin(), recent.begin() + 1000);
    for (auto _ : state)
        benchmark::DoNotOptimize(mergeAggTrades(backfilled, kept, AggTradeFeed::kMaxTrades));
}
BENCHMARK(mergeBackfill)->Unit(benchmark::kMillisecond);

void ingestLiveTrade(benchmark::State &state)
{
    const std::unique_ptr<AggTradeFeed> feed = quietFeed();
    fill(*feed);
    qint64 id = 10'000'000;
    qint64 at = kNow;
    for (auto _ : state)
        feed->ingest(tradeAt(id++, at += 17));
    state.counters["trades"] = double(feed->trades().size());
}
BENCHMARK(ingestLiveTrade)->Unit(benchmark::kNanosecond);

void fiveFullFeeds(benchmark::State &state)
{
    for (auto _ : state) {
        const long before = residentBytes();
        std::vector<std::unique_ptr<AggTradeFeed>> feeds;
        for (int i = 0; i < 5; ++i) {
            feeds.push_back(quietFeed());
            fill(*feeds.back());
        }
        state.counters["MiB"] = double(residentBytes() - before) / (1024.0 * 1024.0);
        state.counters["minutes"] = double(feeds.back()->buckets().minutes.size());
    }
}
BENCHMARK(fiveFullFeeds)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
