/*
 * Answers the futures exchange's klines, aggregate trades, ticker prices and premium index from
 * the synthetic market. Each route is wrapped by weighedRoute, which charges the request's weight
 * before the handler runs. Ticker and premium requests share perSymbolAnswer, which picks the
 * symbols and the answer's shape while a passed function builds each object. Pinned prices are
 * laid over the finished ticker objects only, so klines, trades and the premium index keep the
 * market's own prices. The handlers keep references to the market, pins and limits, which must
 * outlive the routes.
 */
#include "exchange/exchange_routes.h"

#include "exchange/exchange_answers.h"
#include "exchange/exchange_limits.h"
#include "exchange/kline_answer.h"
#include "exchange/pinned_prices.h"
#include "exchange/weighed_route.h"
#include "http/route_table.h"
#include "market/market_derivatives.h"
#include "market/synthetic_market.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
// Names the budget these routes are charged to in ExchangeLimits; the spot routes pass a different
// name.
const QString kServer = u"futures"_s;
constexpr int kFuturesMaxLimit = 1500;
constexpr qint64 kAggTradesDefault = 500;
constexpr qint64 kAggTradesMax = 1000;
constexpr qint64 kAggTradesMaxSpanMs = 3600000;

// Tests presence, not content, so "symbol=" counts as having one. The weights and perSymbolAnswer
// both use it, which keeps the charge in step with the shape of the answer: one object or a list.
bool hasSymbol(const HttpRequest &request)
{
    return request.query.hasQueryItem(u"symbol"_s);
}

// Three ways to choose trades, in order of precedence: fromId, then the times, then the newest
// ones. The times are checked even when fromId is sent, so a bad range is refused although it
// would not be used.
HttpResponse aggTradesAnswer(const HttpRequest &request, SyntheticMarket &market)
{
    const QUrlQuery &query = request.query;
    if (query.queryItemValue(u"symbol"_s).isEmpty())
        return missingParameter(u"symbol"_s);
    SymbolMarket *symbol = market.futures(query.queryItemValue(u"symbol"_s));
    if (!symbol)
        return invalidSymbol();
    HttpResponse refusal;
    std::optional<qint64> limit;
    std::optional<qint64> fromId;
    std::optional<qint64> startTime;
    std::optional<qint64> endTime;
    if (!readCountParameter(query, u"limit"_s, limit, refusal) || !readCountParameter(query, u"fromId"_s, fromId, refusal)
        || !readTimeRange(query, startTime, endTime, refusal))
        return refusal;
    if (limit && (*limit < 1 || *limit > kAggTradesMax))
        return invalidLimit();
    // A span of exactly 3600000 ms still passes; one millisecond more is refused.
    if (startTime && endTime && *endTime - *startTime > kAggTradesMaxSpanMs)
        return exchangeError(400, -1127, u"More than 1 hours between startTime and endTime."_s);
    // The cast cannot lose anything, as the limit has been checked to lie between 1 and 1000.
    const int count = int(limit.value_or(kAggTradesDefault));
    const qint64 now = market.nowMs();
    std::vector<MarketTrade> trades;
    // With neither an id nor times, the first id is counted back from the last trade: a last id of
    // 1000 and a count of 500 start at 501, so that trade 1000 closes the page.
    if (fromId)
        trades = symbol->tradesFrom(*fromId, count, now);
    else if (startTime || endTime)
        trades = symbol->tradesBetween(startTime.value_or(*endTime - kAggTradesMaxSpanMs),
                                       endTime.value_or(*startTime + kAggTradesMaxSpanMs), count, now);
    else
        trades = symbol->tradesFrom(symbol->lastTrade(now).id - count + 1, count, now);
    QJsonArray out;
    for (const MarketTrade &trade : trades)
        out.append(aggTradeObject(trade, symbol->spec()));
    return HttpResponse::json(200, out);
}

// The time sent is that of the last trade, not the moment of the request.
QJsonObject tickerObject(SymbolMarket &symbol, qint64 now)
{
    const MarketTrade last = symbol.lastTrade(now);
    return QJsonObject{{u"symbol"_s, QString::fromUtf16(symbol.spec().name)},
                       {u"price"_s, unitsText(last.price, symbol.spec().priceDecimals)},
                       {u"time"_s, last.time}};
}

// Mark price is the last trade's price, and the index is worked back from it through the premium:
// a mark of 202 with a premium of 0.01 gives 200. The index also serves as the estimated settle
// price. Unlike the ticker, the time here is now.
QJsonObject premiumObject(SymbolMarket &symbol, qint64 now)
{
    const double tick = symbol.walk().tick();
    const double mark = double(symbol.lastTrade(now).price) * tick;
    const double index = mark / (1.0 + premiumAt(symbol, now));
    return QJsonObject{{u"symbol"_s, QString::fromUtf16(symbol.spec().name)},
                       {u"markPrice"_s, decimalText(mark, 8)},
                       {u"indexPrice"_s, decimalText(index, 8)},
                       {u"estimatedSettlePrice"_s, decimalText(index, 8)},
                       {u"lastFundingRate"_s, decimalText(fundingRateAt(symbol, now), 8)},
                       {u"interestRate"_s, u"0.00010000"_s},
                       {u"nextFundingTime"_s, nextFundingTime(symbol, now)},
                       {u"time"_s, now}};
}

// The one symbol asked for, or without one every symbol listed by now.
template <typename Make>
HttpResponse perSymbolAnswer(const HttpRequest &request, SyntheticMarket &market, Make &&make)
{
    // Read once, so that every object in a list describes the same moment.
    const qint64 now = market.nowMs();
    if (hasSymbol(request)) {
        SymbolMarket *symbol = market.futures(request.query.queryItemValue(u"symbol"_s));
        if (!symbol)
            return invalidSymbol();
        return HttpResponse::json(200, make(*symbol, now));
    }
    QJsonArray out;
    for (const MarketSymbolSpec &spec : marketSymbolSpecs()) {
        // A spec without a futures market yields no pointer and is left out, as is a symbol whose
        // listing is still ahead on the market's clock.
        if (SymbolMarket *symbol = market.futures(QString::fromUtf16(spec.name)); symbol && symbol->listedAtMs() <= now)
            out.append(make(*symbol, now));
    }
    return HttpResponse::json(200, out);
}
} // namespace

void registerFuturesRoutes(RouteTable &routes, const ExchangeContext &context)
{
    SyntheticMarket &market = context.market;
    // An unknown symbol reaches klinesAnswer as a null market, and the refusal is made there.
    routes.add("GET", u"/fapi/v1/klines"_s,
               weighedRoute(context.limits, kServer, klinesWeight, [&market](const HttpRequest &request) {
                   return klinesAnswer(request, market.futures(request.query.queryItemValue(u"symbol"_s)),
                                       market.nowMs(), kFuturesMaxLimit);
               }));
    routes.add("GET", u"/fapi/v1/aggTrades"_s,
               weighedRoute(context.limits, kServer, 20,
                            [&market](const HttpRequest &request) { return aggTradesAnswer(request, market); }));
    // Asking for one symbol costs 1, asking for the whole list 2.
    const WeightOf tickerWeight = [](const HttpRequest &request) { return hasSymbol(request) ? 1 : 2; };
    // The second version (the first is deprecated) answers in the same shape.
    for (const QString &path : {u"/fapi/v1/ticker/price"_s, u"/fapi/v2/ticker/price"_s}) {
        routes.add("GET", path,
                   weighedRoute(context.limits, kServer, tickerWeight, [&market, &pins = context.pins](const HttpRequest &request) {
                       return perSymbolAnswer(request, market, [&pins](SymbolMarket &symbol, qint64 now) {
                           QJsonObject ticker = tickerObject(symbol, now);
                           // Looked up on each request, so a new pin shows in the next answer. The
                           // insert overwrites the price and leaves the trade's time; a pin for a
                           // symbol the market lacks has no effect, as no ticker is built for it.
                           if (const std::optional<QString> pinned = pins.priceOf(ticker.value(u"symbol"_s).toString()))
                               ticker.insert(u"price"_s, *pinned);
                           return ticker;
                       });
                   }));
    }
    // The full premium list costs 10 against 1 for a single symbol.
    const WeightOf premiumWeight = [](const HttpRequest &request) { return hasSymbol(request) ? 1 : 10; };
    routes.add("GET", u"/fapi/v1/premiumIndex"_s,
               weighedRoute(context.limits, kServer, premiumWeight, [&market](const HttpRequest &request) {
                   return perSymbolAnswer(request, market, premiumObject);
               }));
    registerFuturesDataRoutes(routes, context);
}

} // namespace vantorel::standin
