/*
 * Sends the strategy-trade requests to the backend and reads a futures price straight from the
 * exchange. The three backend calls share one path: build an ApiRequest, await ApiClient, then let
 * objectOrThrow turn the answer into an object or a failure. The price call uses its own network
 * manager and checks the answer itself, and it shares ExchangeCooldown with whatever else consults
 * it. Failures found here leave the coroutines as GeneralFailure exceptions, so callers need to
 * catch around the await.
 */
#include "panels/trends/strategy_trade_requests.h"

#include <cmath>
#include <memory>
#include <utility>

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>

#include "foundation/net/api_base_url.h"
#include "foundation/net/api_error.h"
#include "foundation/net/api_error_decoding.h"
#include "foundation/net/body_text.h"
#include "foundation/net/exchange_cooldown.h"
#include "foundation/net/http_response.h"
#include "foundation/net/send_with_timeout.h"
#include "foundation/net/tls_trust.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
QJsonObject objectOrThrow(const HttpResponse &response)
{
    // The status comes first, so an error answer reaches decodeApiError before its body is read as
    // a result.
    if (response.status >= 400)
        decodeApiError(response);
    const QJsonValue value = parseJsonBodyOrThrow(response);
    if (!value.isObject())
        throw GeneralFailure(u"FormatException: the answer is not a JSON object"_s);
    return value.toObject();
}

// Deleter that leaves the deletion to the event loop. The coroutine may finish while a signal of
// the reply is still being handled, and the reply is a child of the manager, so deleting at once
// could destroy an object in use.
struct DeleteLater
{
    void operator()(QObject *object) const { object->deleteLater(); }
};
} // namespace

// Requests are named before they are awaited: GCC 12 mishandles braced temporaries in co_await.
QCoro::Task<QList<QJsonObject>> fetchStrategyTrades(const ApiClient &api, QString token, QString symbol,
                                                     QString status)
{
    ApiQuery query{{u"trade_status"_s, std::move(status)}, {u"limit"_s, u"50"_s}, {u"offset"_s, u"0"_s}};
    if (const QString trimmed = symbol.trimmed(); !trimmed.isEmpty())
        query.append({u"symbol"_s, trimmed});
    ApiRequest request{.path = u"/trading/strategy-trades"_s, .query = std::move(query), .token = std::move(token)};
    const HttpResponse response = co_await api.send(std::move(request));
    const QJsonObject body = objectOrThrow(response);
    QList<QJsonObject> trades;
    // A missing "trades" or one that is not an array reads as an empty list, while one bad element
    // fails the whole call.
    for (const QJsonValue &trade : body.value(u"trades"_s).toArray()) {
        if (!trade.isObject())
            throw GeneralFailure(u"FormatException: a trade is not a JSON object"_s);
        trades.append(trade.toObject());
    }
    co_return trades;
}

QCoro::Task<QJsonObject> updateStrategyTrade(const ApiClient &api, QString token, qint64 id, QByteArray body)
{
    // The id becomes the last path segment, so 42 gives "/trading/strategy-trades/42".
    ApiRequest request{.method = QByteArrayLiteral("PUT"),
                       .path = u"/trading/strategy-trades/"_s + QString::number(id),
                       .token = std::move(token),
                       .jsonText = std::move(body)};
    const HttpResponse response = co_await api.send(std::move(request));
    co_return objectOrThrow(response);
}

QCoro::Task<QJsonObject> createStrategyTrade(const ApiClient &api, QString token, QByteArray body)
{
    ApiRequest request{.method = QByteArrayLiteral("POST"),
                       .path = u"/trading/strategy-trades"_s,
                       .token = std::move(token),
                       .jsonText = std::move(body)};
    const HttpResponse response = co_await api.send(std::move(request));
    co_return objectOrThrow(response);
}

QCoro::Task<double> fetchFuturesTickerPrice(QString symbol, QString futuresBase, std::chrono::milliseconds timeout)
{
    // "btc/usdt" becomes "BTCUSDT". Outer white space is dropped, but white space inside, as in
    // "BTC USDT", is refused before anything is sent.
    const QString pair = symbol.trimmed().toUpper().remove(u'/');
    if (pair.isEmpty() || pair.contains(QRegularExpression(u"\\s"_s)))
        throw GeneralFailure(u"FormatException: Invalid Binance Futures symbol"_s);
    // Asking during the exchange's ban only lengthens it.
    if (ExchangeCooldown::shared().isCoolingDown())
        throw GeneralFailure(u"Invalid Binance Futures price"_s);
    const QString base = futuresBase.isEmpty() ? futuresRestBaseUrl() : futuresBase;
    QCoro::Task<QSslConfiguration> trustReady = appSslConfigurationReady();
    const QSslConfiguration tls = co_await std::move(trustReady);
    const QString address = base + u"/fapi/v2/ticker/price?symbol="_s + encodeUriComponent(pair);
    QNetworkRequest request(QUrl::fromEncoded(address.toUtf8(), QUrl::StrictMode));
    request.setSslConfiguration(tls);
    // A redirect is not followed; its status is below 400, so its body goes on to the price checks
    // like any other.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    const std::unique_ptr<QNetworkAccessManager, DeleteLater> client(new QNetworkAccessManager());
    QCoro::Task<HttpResponse> sending =
        sendWithTimeout(client->get(request), timeout, kDefaultMaxBodyBytes, SlowServerNotice::Quiet);
    const HttpResponse response = co_await std::move(sending);
    // The hold has to be set before the throw below, so that later calls stop at the isCoolingDown
    // check instead of reaching the exchange.
    if (response.status == 418 || response.status == 429)
        ExchangeCooldown::shared().holdFor(
            exchangeRetryAfter(response.status, response.header("retry-after"), response.body));
    if (response.status >= 400)
        throw GeneralFailure(u"Invalid Binance Futures price"_s);
    const QJsonDocument document =
        QJsonDocument::fromJson(decodeBodyText(response.body, response.contentType).toUtf8());
    bool read = false;
    const QJsonValue price = document.object().value(u"price"_s);
    // A JSON number is printed with 17 significant digits, enough to get the same double back, so
    // "65000.10" and 65000.1 go through one parse. Other types come out as 0 here and are refused
    // by the type check below.
    const double value = (price.isString() ? price.toString() : QString::number(price.toDouble(), 'g', 17))
                             .trimmed()
                             .toDouble(&read);
    if (!document.isObject() || (!price.isString() && !price.isDouble()) || !read || !std::isfinite(value)
        || value <= 0)
        throw GeneralFailure(u"FormatException: Invalid Binance Futures price"_s);
    co_return value;
}

} // namespace vantorel
