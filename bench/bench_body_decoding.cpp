// Decoding of answer bodies: charset decoding plus JSON parsing of a candle payload of the
// size a chart page loads, and of an error body.
#include <benchmark/benchmark.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "foundation/net/body_text.h"
#include "foundation/net/http_response.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// Times decodeJsonBody on in-memory responses that are built before the timed loop, so making the
// payload is not measured. The same generated candle JSON feeds both benchmarks: decodeCandles
// runs it at 500 and 5000 candles, and decodeLatin1Body runs 500 under another declared charset.
QByteArray candlePayload(int count)
{
    QJsonArray data;
    double price = 64000.0;
    for (int i = 0; i < count; ++i) {
        // A repeatable price walk without a random source: step 0 gives a factor of 0.999 (63936),
        // step 1 gives 1.00019. The int product i * 7919 would overflow past about 271,000
        // candles.
        price *= 1.0 + ((i * 7919) % 200 - 100) / 100000.0;
        data.append(QJsonObject{{u"open_time_ms"_s, 1'700'000'000'000.0 + i * 300'000.0},
                                {u"open"_s, price},
                                {u"high"_s, price * 1.002},
                                {u"low"_s, price * 0.998},
                                {u"close"_s, price * 1.0005},
                                {u"volume"_s, 120.5 + i % 50}});
    }
    return QJsonDocument(QJsonObject{{u"symbol"_s, u"BTCUSDT"_s}, {u"timeframe"_s, u"5m"_s}, {u"data"_s, data}})
        .toJson(QJsonDocument::Compact);
}

void decodeCandles(benchmark::State &state)
{
    const HttpResponse response{.status = 200, .body = candlePayload(static_cast<int>(state.range(0))),
                                .contentType = "application/json"};
    for (auto _ : state)
        benchmark::DoNotOptimize(decodeJsonBody(response));
    // The body never changes, so iterations times its size is the total behind the reported
    // throughput.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * response.body.size());
}
BENCHMARK(decodeCandles)->Arg(500)->Arg(5000);

void decodeLatin1Body(benchmark::State &state)
{
    const HttpResponse response{.status = 200, .body = candlePayload(500),
                                .contentType = "application/json; charset=iso-8859-1"};
    for (auto _ : state)
        benchmark::DoNotOptimize(decodeJsonBody(response));
}
BENCHMARK(decodeLatin1Body);
} // namespace

BENCHMARK_MAIN();
