// The order-flow feed: the back-fill merge at full size, one live trade into a full feed, the
// memory of five full feeds (50,000 raw trades and 24 h of minute buckets each), and a second of
// 20,000 stream messages received, decoded and aggregated off the UI thread, with what that
// second costs the UI thread.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <vector>

#include <ctime>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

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

QList<AggTrade> tradesBetween(qint64 firstId, qint64 count, qint64 fromMs, qint64 toMs)
{
    QList<AggTrade> trades;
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
    const AggTradeWindow kept(tradesBetween(1000, 50'000, kNow - kFifteenMinutes, kNow));
    const QList<AggTrade> backfilled
        = tradesBetween(0, 1200, kNow - kFifteenMinutes - 60'000, kNow - kFifteenMinutes + 20'000).first(1000);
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

double cpuMs(clockid_t clock)
{
    timespec at{};
    clock_gettime(clock, &at);
    return double(at.tv_sec) * 1e3 + double(at.tv_nsec) / 1e6;
}

QByteArray streamEvent(qint64 id)
{
    const AggTrade trade = tradeAt(id, kNow + id);
    return R"({"e":"aggTrade","E":)" + QByteArray::number(trade.time) + R"(,"s":"BTCUSDT","a":)"
           + QByteArray::number(id) + R"(,"p":")" + QByteArray::number(trade.price, 'f', 2) + R"(","q":")"
           + QByteArray::number(trade.quantity, 'f', 3) + R"(","f":1,"l":1,"T":)" + QByteArray::number(trade.time)
           + (trade.isTakerBuy ? R"(,"m":false})" : R"(,"m":true})");
}

// Stands in for the socket on the stream thread: hands the stream its messages as Qt's client
// would, 20,000 in a second in 200 bursts of 100, as read buffers of a busy stream would.
class BenchChannel final : public StreamChannel
{
public:
    BenchChannel(Handlers handlers, const std::vector<QByteArray> *events)
        : m_handlers(std::move(handlers))
        , m_events(events)
    {
        m_burst.setInterval(5);
        QObject::connect(&m_burst, &QTimer::timeout, [this] {
            for (int i = 0; i < 100 && m_next < m_events->size(); ++i)
                m_handlers.message((*m_events)[m_next++]);
            if (m_next == m_events->size())
                m_burst.stop();
        });
        m_handlers.opened();
        // The flood begins once the feed has started, so that the measured second holds it alone.
        if (!m_events->empty())
            QTimer::singleShot(kFloodDelayMs, &m_burst, qOverload<>(&QTimer::start));
    }
    static constexpr int kFloodDelayMs = 100;
    void close() override { m_burst.stop(); }

private:
    Handlers m_handlers;
    const std::vector<QByteArray> *m_events;
    std::size_t m_next = 0;
    QTimer m_burst;
};

struct SecondCost
{
    double uiMs = 0;
    double otherThreadsMs = 0;
    std::size_t added = 0; // trades the buckets took
};

constexpr qint64 kFirstFloodId = 1'000'000;

// One second of wall time in which 20,000 messages (or none) arrive on the stream thread, as the
// platform's client would take them, into a full feed that has gone live; every message is
// decoded and applied to the feed on this thread before the second's cost is read.
SecondCost streamedSecond(const std::vector<QByteArray> &events, const std::vector<AggTradeBatch> &warmUp)
{
    AggTradeStream::Seams seams;
    seams.connect = StreamConnector(
        [&events](const QUrl &, StreamChannel::Handlers handlers) {
            return std::make_unique<BenchChannel>(std::move(handlers), &events);
        },
        streamThread());
    seams.historyGet = [](QUrl) -> QCoro::Task<std::optional<HttpResponse>> { co_return std::nullopt; };
    seams.maxMessagesPerSecond = 40'000; // all of them pass: the decoding is measured, not the cap
    AggTradeFeed feed(u"BTCUSDT"_s, new AggTradeStream(seams));
    fill(feed);
    // A second of live batches first: the first above the kept ids lets their look-up set go (once
    // after each back-fill), and the allocator settles into the churn of a full feed.
    for (const AggTradeBatch &batch : warmUp)
        feed.ingestBatch(batch);

    feed.start();
    QEventLoop loop;
    QTimer::singleShot(BenchChannel::kFloodDelayMs / 2, &loop, &QEventLoop::quit);
    loop.exec(); // the start, the refused back-fill and the opening are behind

    const double uiStart = cpuMs(CLOCK_THREAD_CPUTIME_ID);
    const double processStart = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
    QElapsedTimer wall;
    wall.start();
    QTimer check;
    check.setInterval(50);
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        const qint64 last = kFirstFloodId + qint64(events.size()) - 1;
        if (wall.elapsed() >= 1000 && (events.empty() || feed.trades().back().id == last))
            loop.quit();
    });
    check.start();
    loop.exec();
    SecondCost cost;
    cost.uiMs = cpuMs(CLOCK_THREAD_CPUTIME_ID) - uiStart;
    cost.otherThreadsMs = cpuMs(CLOCK_PROCESS_CPUTIME_ID) - processStart - cost.uiMs;
    cost.added = std::size_t(feed.buckets().version);
    feed.pause();
    return cost;
}

// The UI thread's share is its CPU time in the second with the messages less that of the same
// second without them: the event loop and the harness's own timer cost both alike.
void streamSecondOffThread(benchmark::State &state)
{
    std::vector<QByteArray> events;
    for (qint64 id = kFirstFloodId; id < kFirstFloodId + 20'000; ++id)
        events.push_back(streamEvent(id));
    const std::vector<QByteArray> none;
    std::vector<AggTradeBatch> warmUp;
    for (qint64 from = kFirstFloodId - 20'000; from < kFirstFloodId; from += 2000) {
        QList<QByteArray> messages;
        for (qint64 id = from; id < from + 2000; ++id)
            messages.append(streamEvent(id));
        warmUp.push_back(decodeAggTradeBatch(messages));
    }
    streamedSecond(events, warmUp); // warm the pool, the stream thread and the allocator
    std::vector<double> ui;
    std::vector<double> others;
    std::vector<double> quietUi;
    for (auto _ : state) {
        const SecondCost quiet = streamedSecond(none, warmUp);
        const SecondCost busy = streamedSecond(events, warmUp);
        ui.push_back(busy.uiMs - quiet.uiMs);
        quietUi.push_back(quiet.uiMs);
        others.push_back(busy.otherThreadsMs - quiet.otherThreadsMs);
        state.counters["trades"] = double(busy.added - quiet.added);
    }
    // Medians: a single second on a shared machine is noisy.
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    state.counters["ui_ms_per_s"] = median(ui);
    state.counters["ui_ms_per_s_worst"] = *std::max_element(ui.begin(), ui.end());
    state.counters["other_threads_ms"] = median(others);
    state.counters["idle_ui_ms"] = median(quietUi);
}
BENCHMARK(streamSecondOffThread)->Iterations(9)->Unit(benchmark::kMillisecond);

// What applying a second's decoded batches (ten of 2,000 trades) costs the UI thread.
void applyDecodedSecond(benchmark::State &state)
{
    std::vector<AggTradeBatch> batches;
    for (qint64 from = kFirstFloodId; from < kFirstFloodId + 20'000; from += 2000) {
        QList<QByteArray> messages;
        for (qint64 id = from; id < from + 2000; ++id)
            messages.append(streamEvent(id));
        batches.push_back(decodeAggTradeBatch(messages));
    }
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<AggTradeFeed> feed = quietFeed();
        if (state.range(0) != 0) {
            fill(*feed);
            feed->ingestBatch(decodeAggTradeBatch({streamEvent(kFirstFloodId - 1)})); // gone live
        }
        state.ResumeTiming();
        for (const AggTradeBatch &batch : batches)
            feed->ingestBatch(batch);
        benchmark::DoNotOptimize(feed->buckets().version);
        // Freeing the feed is no part of applying.
        state.PauseTiming();
        feed.reset();
        state.ResumeTiming();
    }
}
// Into a fresh feed (0) and into a full one that has gone live (1). A fixed count: each iteration
// fills a feed first, which takes far longer than what is timed.
BENCHMARK(applyDecodedSecond)->Arg(0)->Arg(1)->Iterations(200)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
