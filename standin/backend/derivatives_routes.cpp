#include "backend/derivatives_routes.h"

#include <memory>
#include <mutex>
#include <unordered_map>

#include <QJsonArray>
#include <QJsonObject>
#include <QtConcurrent/QtConcurrentRun>

#include "backend/backend_context.h"
#include "backend/bearer_session.h"
#include "backend/chart_timeframes.h"
#include "backend/symbol_forms.h"
#include "exchange/exchange_answers.h"
#include "http/route_table.h"
#include "market/market_derivatives.h"
#include "market/symbol_market.h"
#include "market/synthetic_market.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
constexpr qint64 kMaxCandles = 1500;
constexpr int kFundingInFull = 7;

// Every seventh point's time as digits in text.
QJsonValue timeValue(qint64 timeMs, int index)
{
    if (index % 7 == 3)
        return QString::number(timeMs);
    return timeMs;
}

// Of readings kept every stepMs (open interest every 5 minutes, funding at each settlement), the
// ones a chart of the timeframe reads: the last one at or before each candle's close, and the
// newest few in full. A long chart so gets about one a candle, not years of the store.
std::vector<qint64> readingsForCandles(const KlineInterval &timeframe, qint64 stepMs, qint64 first, qint64 last,
                                       int newestInFull)
{
    std::vector<qint64> times;
    for (qint64 at = first + (stepMs - first % stepMs) % stepMs; at <= last; at += stepMs) {
        const qint64 open = timeframe.openOf(at);
        const qint64 close = open == at ? at : timeframe.nextOpen(open);
        if (at + stepMs > close || at + newestInFull * stepMs > last)
            times.push_back(at);
    }
    return times;
}

// The route's own copies of the symbols' markets, made from the same seed and listing, so the
// same readings: worked on off the event loop, one request at a time, keeping their caches.
class ReadingMarkets final
{
public:
    explicit ReadingMarkets(std::uint64_t seed)
        : m_seed(seed)
    {
    }

    template <typename Work>
    auto withSymbol(const MarketSymbolSpec &spec, qint64 listingDay, Work &&work)
    {
        const std::lock_guard lock(m_mutex);
        std::unique_ptr<SymbolMarket> &own = m_symbols[std::u16string(spec.name)];
        if (!own)
            own = std::make_unique<SymbolMarket>(spec, m_seed, listingDay, SymbolWalk::Venue::Futures);
        return work(*own);
    }

private:
    std::uint64_t m_seed;
    std::mutex m_mutex;
    std::unordered_map<std::u16string, std::unique_ptr<SymbolMarket>> m_symbols;
};

struct ReadingWindow
{
    QString symbol;
    QString timeframe;
    KlineInterval interval;
    qint64 first = 0;
    qint64 last = 0;
};

HttpResponse readingsAnswer(SymbolMarket &symbol, const ReadingWindow &window)
{
    QJsonArray openInterest;
    QJsonArray funding;
    int index = 0;
    for (const qint64 at : readingsForCandles(window.interval, kOpenInterestStepMs, window.first, window.last, 1))
        openInterest.append(QJsonObject{{u"time_ms"_s, timeValue(at, index++)}, {u"value"_s, openInterestAt(symbol, at)}});
    const qint64 fundingStep = fundingIntervalMs(symbol);
    index = 0;
    // The newest settlements in full: the chart reads the settlement interval from them.
    for (const qint64 at : readingsForCandles(window.interval, fundingStep, window.first, window.last, kFundingInFull)) {
        // The rate settled at the end of the interval before it.
        funding.append(QJsonObject{{u"time_ms"_s, timeValue(at, index++)}, {u"rate"_s, fundingRateAt(symbol, at - 1)}});
    }
    return HttpResponse::json(200, QJsonObject{{u"symbol"_s, window.symbol},
                                               {u"timeframe"_s, window.timeframe},
                                               {u"open_interest"_s, openInterest},
                                               {u"funding"_s, funding}});
}

HttpReply derivativesAnswer(const HttpRequest &request, SyntheticMarket &market,
                            const std::shared_ptr<ReadingMarkets> &readings)
{
    const QUrlQuery &query = request.query;
    const QString asked = query.queryItemValue(u"symbol"_s, QUrl::FullyDecoded).trimmed();
    const qint64 now = market.nowMs();
    SymbolMarket *symbol = asked.isEmpty() ? nullptr : market.futures(exchangeSymbolOf(asked));
    if (!symbol || symbol->listedAtMs() > now)
        return HttpResponse::detail(422, u"Unknown symbol"_s);
    const QString timeframe = query.queryItemValue(u"timeframe"_s, QUrl::FullyDecoded);
    const std::optional<KlineInterval> interval = chartTimeframeInterval(timeframe);
    if (!interval)
        return HttpResponse::detail(422, u"Unknown timeframe"_s);
    HttpResponse refusal;
    std::optional<qint64> fromMs;
    std::optional<qint64> toMs;
    if (!readIntParameter(query, u"from_ms"_s, fromMs, refusal) || !readIntParameter(query, u"to_ms"_s, toMs, refusal)
        || !fromMs || !toMs)
        return HttpResponse::detail(422, u"from_ms and to_ms must be whole numbers"_s);
    const qint64 step = interval->nextOpen(interval->openOf(*toMs)) - interval->openOf(*toMs);
    if (*fromMs < 0 || *fromMs > *toMs || *toMs - *fromMs > kMaxCandles * step)
        return HttpResponse::detail(422, u"from_ms must not be after to_ms, and at most 1500 candles before it"_s);

    ReadingWindow window{.symbol = displaySymbolOf(QString::fromUtf16(symbol->spec().name)),
                         .timeframe = timeframe,
                         .interval = *interval,
                         .first = std::max(*fromMs, symbol->listedAtMs()),
                         .last = std::min(*toMs, now)};
    const MarketSymbolSpec *spec = &symbol->spec();
    const qint64 listingDay = symbol->walk().listingDay();
    return QtConcurrent::run([readings, spec, listingDay, window] {
        return readings->withSymbol(*spec, listingDay,
                                    [&window](SymbolMarket &own) { return readingsAnswer(own, window); });
    });
}
} // namespace

void registerDerivativesRoutes(RouteTable &routes, const BackendContext &context, SyntheticMarket &market)
{
    const SessionTable &sessions = context.sessions;
    auto readings = std::make_shared<ReadingMarkets>(market.seed());
    routes.add("GET", u"/dashboard/price-derivatives"_s, [&sessions, &market, readings](const HttpRequest &request) -> HttpReply {
        if (!authenticate(request, sessions))
            return notAuthenticated();
        return derivativesAnswer(request, market, readings);
    });
}

} // namespace vantorel::standin
