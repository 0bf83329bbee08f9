// The price-alert monitor's work per 3 s tick: decoding the exchange's all-symbol ticker of the
// size the futures market lists, and the crossing decisions over a user's alerts.
#include <benchmark/benchmark.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "alerts/price_alert.h"
#include "alerts/price_alert_pass.h"
#include "chart/market/exchange_converters.h"
#include "chart/market/ticker_scan.h"
#include "foundation/net/body_text.h"
#include "foundation/net/http_response.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// Writes index + 26 in base 26 with the letters A to Z as digits. The offset gives at least two
// letters and keeps the leading digit above zero, so no two indexes share a name: 0 gives BA, 1
// gives BB, 649 gives ZZ and 650 gives BAA.
QString coinName(int index)
{
    QString name;
    for (int rest = index + 26; rest > 0; rest /= 26)
        name.prepend(QChar(u'A' + rest % 26));
    return name;
}

// As the exchange sends it: symbol, price as a decimal text, time.
HttpResponse tickerAnswer(int symbols)
{
    QJsonArray entries;
    for (int i = 0; i < symbols; ++i) {
        // Prices spread over several magnitudes without a random source, so each run decodes the
        // same text: i = 0 gives 1, i = 1 gives 0.0001 * 7920 * 2 = 1.584, and i = 3 gives 15248.
        const double price = 0.0001 * (1 + (i * 7919) % 9973) * (1 + i % 7) * (i % 3 == 0 ? 10000 : 1);
        entries.append(QJsonObject{{u"symbol"_s, QString(coinName(i) + u"USDT"_s)},
                                   {u"price"_s, QString::number(price, 'f', 8)},
                                   {u"time"_s, 1'780'000'000'000.0 + i}});
    }
    return HttpResponse{.status = 200, .body = QJsonDocument(entries).toJson(QJsonDocument::Compact),
                        .contentType = "application/json"};
}

// Alerts on the first coins, both directions and every frequency, some armed, some not.
QList<PriceAlert> alertsOn(const TickerPrices &prices, int count)
{
    // Indexed by i % 3, so the three frequencies take turns along the list.
    static const QString frequencies[] = {u"ONCE"_s, u"DAILY"_s, u"EVERY_TIME"_s};
    QList<PriceAlert> alerts;
    for (int i = 0; i < count; ++i) {
        // The coins repeat after 100, so 300 alerts put three on each coin. The prices passed in
        // have to cover those first 100 coins.
        const QString coin = coinName(i % 100);
        const double price = prices.value(QString(coin + u"USDT"_s));
        // UP targets lie 1% above the price and DOWN targets 1% below. The extra 0.98 on each
        // fifth alert puts an UP target at 0.9898 of the price, already passed, and a DOWN target
        // at 0.9702, further away.
        const double target = price * (i % 2 == 0 ? 1.01 : 0.99) * (i % 5 == 0 ? 0.98 : 1.0);
        // Ids run from 1 to count, which planPass relies on when it names ids in flight.
        alerts.append(PriceAlert::fromJson(QJsonObject{{u"id"_s, i + 1},
                                                       {u"symbol"_s, coin},
                                                       {u"direction"_s, i % 2 == 0 ? u"UP"_s : u"DOWN"_s},
                                                       {u"target_price"_s, QString::number(target, 'g', 10)},
                                                       {u"frequency"_s, frequencies[i % 3]},
                                                       {u"enabled"_s, i % 11 != 0},
                                                       {u"armed"_s, i % 4 != 0}}));
    }
    return alerts;
}

std::optional<TickerPrices> decodeTicker(const HttpResponse &answer)
{
    return decodeTickerPrices(answer);
}

void decodeTickerAnswer(benchmark::State &state)
{
    // Built once before the loop, so only the decoding is timed.
    const HttpResponse answer = tickerAnswer(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(decodeTicker(answer));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * answer.body.size());
}
BENCHMARK(decodeTickerAnswer)->Arg(700)->Unit(benchmark::kMicrosecond);

void planPass(benchmark::State &state)
{
    // Dereferenced without a check: the generated answer has to decode, or there are no prices to
    // plan with.
    const TickerPrices prices = *decodeTicker(tickerAnswer(700));
    const QList<PriceAlert> alerts = alertsOn(prices, static_cast<int>(state.range(0)));
    // All three ids exist among the 300 alerts, so the pass meets alerts in flight near the start,
    // further on and at the very end.
    const QSet<qint64> inFlight{3, 30, 300};
    for (auto _ : state)
        benchmark::DoNotOptimize(planPriceAlertPass(alerts, prices, inFlight));
}
BENCHMARK(planPass)->Arg(300)->Unit(benchmark::kMicrosecond);

// One whole tick: a 700-symbol answer decoded, then 300 alerts decided.
void decodeAndPlan(benchmark::State &state)
{
    const HttpResponse answer = tickerAnswer(700);
    const QList<PriceAlert> alerts = alertsOn(*decodeTicker(answer), 300);
    for (auto _ : state) {
        // Decoded inside the loop, unlike in planPass, so that the time covers both halves of the
        // tick. The set of ids in flight is empty here.
        const std::optional<TickerPrices> prices = decodeTicker(answer);
        benchmark::DoNotOptimize(planPriceAlertPass(alerts, *prices, {}));
    }
}
BENCHMARK(decodeAndPlan)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
