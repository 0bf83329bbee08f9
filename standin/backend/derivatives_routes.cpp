#include "backend/derivatives_routes.h"

#include <QJsonArray>
#include <QJsonObject>

#include "backend/backend_context.h"
#include "backend/bearer_session.h"
#include "backend/symbol_forms.h"
#include "exchange/exchange_answers.h"
#include "exchange/kline_answer.h"
#include "http/route_table.h"
#include "market/market_derivatives.h"
#include "market/symbol_market.h"
#include "market/synthetic_market.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
constexpr qint64 kMinuteMs = 60000;
constexpr qint64 kMaxCandles = 1500;

// Every seventh point's time as digits in text.
QJsonValue timeValue(qint64 timeMs, int index)
{
    if (index % 7 == 3)
        return QString::number(timeMs);
    return timeMs;
}

HttpResponse derivativesAnswer(const HttpRequest &request, SyntheticMarket &market)
{
    const QUrlQuery &query = request.query;
    const QString asked = query.queryItemValue(u"symbol"_s, QUrl::FullyDecoded).trimmed();
    const qint64 now = market.nowMs();
    SymbolMarket *symbol = asked.isEmpty() ? nullptr : market.futures(exchangeSymbolOf(asked));
    if (!symbol || symbol->listedAtMs() > now)
        return HttpResponse::detail(422, u"Unknown symbol"_s);
    const QString timeframe = query.queryItemValue(u"timeframe"_s, QUrl::FullyDecoded);
    const qint64 step = klineIntervalMinutes(timeframe) * kMinuteMs;
    if (step <= 0)
        return HttpResponse::detail(422, u"Unknown timeframe"_s);
    HttpResponse refusal;
    std::optional<qint64> fromMs;
    std::optional<qint64> toMs;
    if (!readIntParameter(query, u"from_ms"_s, fromMs, refusal) || !readIntParameter(query, u"to_ms"_s, toMs, refusal)
        || !fromMs || !toMs)
        return HttpResponse::detail(422, u"from_ms and to_ms must be whole numbers"_s);
    if (*fromMs < 0 || *fromMs > *toMs || *toMs - *fromMs > kMaxCandles * step)
        return HttpResponse::detail(422, u"from_ms must not be after to_ms, and at most 1500 candles before it"_s);

    const qint64 first = std::max(*fromMs, symbol->listedAtMs());
    const qint64 last = std::min(*toMs, now);
    QJsonArray openInterest;
    QJsonArray funding;
    int index = 0;
    for (qint64 at = first + (kOpenInterestStepMs - first % kOpenInterestStepMs) % kOpenInterestStepMs; at <= last;
         at += kOpenInterestStepMs) {
        openInterest.append(QJsonObject{{u"time_ms"_s, timeValue(at, index++)}, {u"value"_s, openInterestAt(*symbol, at)}});
    }
    const qint64 interval = fundingIntervalMs(*symbol);
    index = 0;
    for (qint64 at = first + (interval - first % interval) % interval; at <= last; at += interval) {
        // The rate settled at the end of the interval before it.
        funding.append(QJsonObject{{u"time_ms"_s, timeValue(at, index++)}, {u"rate"_s, fundingRateAt(*symbol, at - 1)}});
    }
    return HttpResponse::json(200, QJsonObject{{u"symbol"_s, displaySymbolOf(QString::fromUtf16(symbol->spec().name))},
                                               {u"timeframe"_s, timeframe},
                                               {u"open_interest"_s, openInterest},
                                               {u"funding"_s, funding}});
}
} // namespace

void registerDerivativesRoutes(RouteTable &routes, const BackendContext &context, SyntheticMarket &market)
{
    const SessionTable &sessions = context.sessions;
    routes.add("GET", u"/dashboard/price-derivatives"_s, [&sessions, &market](const HttpRequest &request) {
        if (!authenticate(request, sessions))
            return notAuthenticated();
        return derivativesAnswer(request, market);
    });
}

} // namespace vantorel::standin
