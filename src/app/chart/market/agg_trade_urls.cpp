/*
 * Builds the REST and WebSocket addresses for a coin's aggregate trades. Both start from the
 * lower-case symbol of futuresSymbol; the REST query raises it to upper case, the stream name
 * keeps it as it is. Either address is an empty QUrl when the symbol fails isExchangeSymbol.
 */
#include "chart/market/agg_trade_urls.h"

#include <QUrlQuery>

#include "build_config.h"
#include "chart/market/exchange_symbol.h"
#include "foundation/net/api_base_url.h"

using namespace Qt::StringLiterals;

namespace vantorel {

QString futuresSymbol(const QString &coin)
{
    // " BTC/USDT " becomes "btcusdt" and "eth" becomes "ethusdt".
    QString symbol = coin.trimmed().toLower().remove(u'/');
    if (!symbol.endsWith(u"usdt"_s))
        symbol += u"usdt"_s;
    return symbol;
}

QUrl aggTradesUrl(const QString &coin, std::optional<qint64> fromId, const QString &restBase)
{
    const QString symbol = futuresSymbol(coin).toUpper();
    if (!isExchangeSymbol(symbol))
        return {};
    QUrl url((restBase.isEmpty() ? futuresRestBaseUrl() : restBase) + u"/fapi/v1/aggTrades"_s);
    QUrlQuery query;
    query.addQueryItem(u"symbol"_s, symbol);
    query.addQueryItem(u"limit"_s, fromId ? u"1000"_s : u"1"_s);
    if (fromId)
        query.addQueryItem(u"fromId"_s, QString::number(*fromId));
    url.setQuery(query);
    return url;
}

QUrl futuresStreamUrl(const QString &streamName)
{
    QString base = QString::fromUtf16(build::kFuturesWsUrl).trimmed();
    // The joined path brings its own slash, so one left here would double it.
    while (base.endsWith(u'/'))
        base.chop(1);
    return QUrl(base + u"/market/ws/"_s + streamName);
}

QUrl aggTradeStreamUrl(const QString &coin)
{
    const QString symbol = futuresSymbol(coin);
    if (!isExchangeSymbol(symbol.toUpper()))
        return {};
    return futuresStreamUrl(symbol + u"@aggTrade"_s);
}

} // namespace vantorel
