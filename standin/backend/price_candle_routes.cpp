/*
 * Answers a signed-in request for a page of market candles as JSON. The handler checks the bearer,
 * reads the query, picks the candle opens that belong to the page and asks the market for the
 * candle at each. A malformed number is refused with 422 and an unlisted symbol with 404, while a
 * blank symbol or an unknown timeframe falls back to a default. The market clock is read once per
 * request, so the listing check, the candles and "last_updated" agree on one moment.
 */
#include "backend/price_candle_routes.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTimeZone>

#include "backend/backend_context.h"
#include "backend/bearer_session.h"
#include "backend/chart_timeframes.h"
#include "backend/local_day.h"
#include "backend/symbol_forms.h"
#include "exchange/exchange_answers.h"
#include "exchange/kline_interval.h"
#include "http/route_table.h"
#include "market/market_symbols.h"
#include "market/symbol_market.h"
#include "market/synthetic_market.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
constexpr qint64 kDefaultLimit = 120;
constexpr qint64 kMaxLimit = 1500;
const QString kDefaultSymbol = u"BTC/USDT"_s;
const QString kDefaultTimeframe = u"15m"_s;

QString timestampText(qint64 epochMs, const QTimeZone &zone)
{
    return QDateTime::fromMSecsSinceEpoch(epochMs, zone).toString(u"yyyy-MM-dd HH:mm:ss"_s);
}

// Prices and volumes are whole counts of their smallest step: 6512345 with 2 decimals reads as
// 65123.45.
double unitsValue(qint64 units, int decimals)
{
    // Through the exchange's text, so both sides read the very same double.
    return unitsText(units, decimals).toDouble();
}

QJsonObject candleRow(const MarketCandle &candle, const MarketSymbolSpec &spec, const QTimeZone &zone)
{
    return QJsonObject{{u"open_time_ms"_s, candle.openTime},
                       {u"timestamp"_s, timestampText(candle.openTime, zone)},
                       {u"open"_s, unitsValue(candle.open, spec.priceDecimals)},
                       {u"high"_s, unitsValue(candle.high, spec.priceDecimals)},
                       {u"low"_s, unitsValue(candle.low, spec.priceDecimals)},
                       {u"close"_s, unitsValue(candle.close, spec.priceDecimals)},
                       {u"volume"_s, unitsValue(candle.volume, spec.quantityDecimals)}};
}

QJsonArray listedSymbols(SyntheticMarket &market, qint64 nowMs)
{
    QJsonArray symbols;
    // Leaves out a symbol whose listing still lies ahead, by the same test that makes
    // priceCandlesAnswer refuse it, so the list does not offer a name that would answer 404.
    for (const MarketSymbolSpec &spec : marketSymbolSpecs()) {
        const QString name = QString::fromUtf16(spec.name);
        if (SymbolMarket *symbol = market.futures(name); symbol && symbol->listedAtMs() <= nowMs)
            symbols.append(displaySymbolOf(name));
    }
    return symbols;
}

HttpResponse priceCandlesAnswer(const HttpRequest &request, SyntheticMarket &market)
{
    const QUrlQuery &query = request.query;
    HttpResponse refusal;
    std::optional<qint64> limit;
    std::optional<qint64> beforeTimeMs;
    if (!readIntParameter(query, u"limit"_s, limit, refusal)
        || !readIntParameter(query, u"before_time_ms"_s, beforeTimeMs, refusal))
        return HttpResponse::detail(422, u"limit and before_time_ms must be whole numbers"_s);
    if (limit && (*limit < 1 || *limit > kMaxLimit))
        return HttpResponse::detail(422, u"limit must be between 1 and 1500"_s);

    const QString asked = query.queryItemValue(u"symbol"_s, QUrl::FullyDecoded);
    const QString exchangeSymbol = exchangeSymbolOf(asked.trimmed().isEmpty() ? kDefaultSymbol : asked);
    const qint64 now = market.nowMs();
    SymbolMarket *symbol = market.futures(exchangeSymbol);
    if (!symbol || symbol->listedAtMs() > now)
        return HttpResponse::detail(404, u"Unknown symbol"_s);
    const QString askedTimeframe = query.queryItemValue(u"timeframe"_s, QUrl::FullyDecoded);
    // An empty or unknown text gives the default instead of a refusal, and the answer reports the
    // timeframe actually used. The dereference of chartTimeframeInterval below relies on it
    // knowing both the served names and the default.
    const QString timeframe =
        backendCandleTimeframes().contains(askedTimeframe) ? askedTimeframe : kDefaultTimeframe;
    const QTimeZone zone = zoneOrUtc(query.queryItemValue(u"timezone"_s, QUrl::FullyDecoded));

    // The exchange's candle opens; the history starts with the first whole candle of the listing.
    const KlineInterval interval = *chartTimeframeInterval(timeframe);
    // For a coin listed at 10:07 the 15-minute open is 10:00, before the listing, so the history
    // starts at 10:15; a listing exactly on an open keeps that open.
    qint64 earliest = interval.openOf(symbol->listedAtMs());
    if (earliest < symbol->listedAtMs())
        earliest = interval.nextOpen(earliest);
    // One millisecond less keeps a candle that opens exactly at before_time_ms off the page, so a
    // client can pass its oldest open without getting that row twice.
    const std::optional<qint64> endTime = beforeTimeMs ? std::optional(*beforeTimeMs - 1) : std::nullopt;
    const std::vector<qint64> opens =
        klineOpens(interval, earliest, now, limit.value_or(kDefaultLimit), std::nullopt, endTime);
    // front() and back() need a non-empty list. The span reaches to the end of the last candle,
    // not just to its open.
    if (!opens.empty())
        symbol->prepareHours(opens.front(), interval.nextOpen(opens.back()), now);
    QJsonArray rows;
    for (const qint64 open : opens) {
        if (const std::optional<MarketCandle> candle = symbol->candle(open, interval.nextOpen(open) - open, now))
            rows.append(candleRow(*candle, symbol->spec(), zone));
    }
    const QJsonArray timeframes = QJsonArray::fromStringList(backendCandleTimeframes());
    return HttpResponse::json(200, QJsonObject{{u"symbol"_s, displaySymbolOf(exchangeSymbol)},
                                               {u"timeframe"_s, timeframe},
                                               {u"available_symbols"_s, listedSymbols(market, now)},
                                               {u"available_timeframes"_s, timeframes},
                                               {u"data"_s, rows},
                                               {u"last_updated"_s, timestampText(now, zone)},
                                               {u"has_more_history"_s, !opens.empty() && opens.front() > earliest}});
}
} // namespace

void registerPriceCandleRoutes(RouteTable &routes, const BackendContext &context, SyntheticMarket &market)
{
    // The handler keeps references to the session table and the market, so both must outlive the
    // registered route.
    const SessionTable &sessions = context.sessions;
    routes.add("GET", u"/dashboard/price-candles"_s, [&sessions, &market](const HttpRequest &request) {
        if (!authenticate(request, sessions))
            return notAuthenticated();
        return priceCandlesAnswer(request, market);
    });
}

} // namespace vantorel::standin
