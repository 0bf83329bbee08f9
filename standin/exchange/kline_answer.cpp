/*
 * Checks a klines request and builds its rows for both the futures and the spot routes, which pass
 * their own market and limit cap. klineOpens chooses the candles, the market computes them, and
 * klineRow formats each. The weight functions run earlier, before any parameter is checked.
 */
#include "exchange/kline_answer.h"

#include "exchange/exchange_answers.h"
#include "exchange/kline_interval.h"
#include "market/symbol_market.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
constexpr qint64 kDefaultLimit = 500;
} // namespace

int klinesWeight(const HttpRequest &request)
{
    bool ok = false;
    qint64 limit = request.query.queryItemValue(u"limit"_s).toLongLong(&ok);
    // A missing or unreadable limit is weighed as the default 500, which costs 5. A limit above
    // the cap is still charged here and refused later.
    if (!ok)
        limit = kDefaultLimit;
    return limit < 100 ? 1 : limit < 500 ? 2 : limit <= 1000 ? 5 : 10;
}

int spotKlinesWeight(const HttpRequest &)
{
    return 2;
}

HttpResponse klinesAnswer(const HttpRequest &request, SymbolMarket *market, qint64 nowMs, int maxLimit)
{
    const QUrlQuery &query = request.query;
    if (query.queryItemValue(u"symbol"_s).isEmpty())
        return missingParameter(u"symbol"_s);
    if (!market)
        return invalidSymbol();
    if (query.queryItemValue(u"interval"_s).isEmpty())
        return missingParameter(u"interval"_s);
    const std::optional<KlineInterval> interval = KlineInterval::parse(query.queryItemValue(u"interval"_s));
    if (!interval)
        return exchangeError(400, -1120, u"Invalid interval."_s);
    HttpResponse refusal;
    std::optional<qint64> limit;
    std::optional<qint64> startTime;
    std::optional<qint64> endTime;
    if (!readCountParameter(query, u"limit"_s, limit, refusal) || !readTimeRange(query, startTime, endTime, refusal))
        return refusal;
    if (limit && (*limit < 1 || *limit > maxLimit))
        return invalidLimit();

    QJsonArray rows;
    // Before the listing there are no candles, but faulty parameters have already been refused by
    // then.
    if (nowMs < market->listedAtMs())
        return HttpResponse::json(200, rows);
    const std::vector<qint64> opens
        = klineOpens(*interval, market->listedAtMs(), nowMs, limit.value_or(kDefaultLimit), startTime, endTime);
    // The whole page is prepared in one call, up to the end of its last candle. The check protects
    // front() and back(), which need a non-empty vector.
    if (!opens.empty())
        market->prepareHours(opens.front(), interval->nextOpen(opens.back()), nowMs);
    for (const qint64 open : opens) {
        // The width is worked out per candle because months differ in length. An open without a
        // candle gives no row.
        const qint64 close = interval->nextOpen(open);
        if (const std::optional<MarketCandle> candle = market->candle(open, close - open, nowMs))
            rows.append(klineRow(*candle, close - open, market->spec()));
    }
    return HttpResponse::json(200, rows);
}

} // namespace vantorel::standin
