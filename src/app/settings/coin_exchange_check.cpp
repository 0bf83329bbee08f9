/*
 * Decides whether a typed symbol names a listed futures pair and gives the verdict as a map,
 * turning the exceptions it catches into refusals. verifyCoinOnExchange goes from the cheapest
 * test to the dearest: the shape of the symbol, the shared cooldown, then one request. The
 * cooldown is state shared through ExchangeCooldown: a rate-limited answer here sets it, and later
 * checks read it before they send.
 */
#include "settings/coin_exchange_check.h"

#include <memory>

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>

#include "foundation/net/api_base_url.h"
#include "foundation/net/api_client.h"
#include "foundation/net/api_error.h"
#include "foundation/net/body_text.h"
#include "foundation/net/exchange_cooldown.h"
#include "foundation/net/http_response.h"
#include "foundation/net/send_with_timeout.h"
#include "foundation/net/tls_trust.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
QVariantMap refusal(const QString &detail, int status)
{
    return {{u"valid"_s, false}, {u"detail"_s, detail}, {u"_statusCode"_s, status}};
}

// The definite no, 400: the coin itself is refused. unverifiable() is the open case, 502, where
// nothing was learned about the coin.
QVariantMap notListed()
{
    return refusal(u"invalid_binance_coin"_s, 400);
}

QVariantMap unverifiable()
{
    return refusal(u"unable_to_verify_binance_futures"_s, 502);
}

// A rate limit or a failing exchange does not mean the coin is unknown.
bool exchangeUnavailable(int status)
{
    return status == 418 || status == 429 || status >= 500;
}

// Leaves the deletion to the event loop, because the coroutine can leave its scope while a network
// signal is still being delivered further up the stack.
struct DeleteLater
{
    void operator()(QObject *object) const { object->deleteLater(); }
};
} // namespace

CoinPair coinPairOf(const QString &symbol)
{
    // The slash and the case are settled before the suffix test, so "eth/usdt" becomes "ETHUSDT"
    // and then "ETH". One suffix at most is dropped: "USDT" alone leaves an empty base, which the
    // pattern in verifyCoinOnExchange refuses.
    QString base = symbol.trimmed().toUpper().remove(u'/');
    if (base.endsWith(u"USDT"_s))
        base.chop(4);
    return {base, base + u"USDT"_s};
}

QCoro::Task<QVariantMap> verifyCoinOnExchange(QString symbol, QString futuresBase, std::chrono::milliseconds timeout)
{
    // Only letters and digits can name a pair; anything else would only cost the exchange a request.
    static const QRegularExpression plain(u"^[A-Z0-9]+$"_s);
    const CoinPair coin = coinPairOf(symbol);
    if (!plain.match(coin.base).hasMatch())
        co_return notListed();
    const QString base = futuresBase.isEmpty() ? futuresRestBaseUrl() : futuresBase;
    // The exchange's wait holds for this check too: asking during a ban lengthens it.
    if (ExchangeCooldown::shared().isCoolingDown())
        co_return unverifiable();
    try {
        // Awaited inside the try, so a failure to prepare the TLS settings also ends as a result
        // and not as an exception in the caller.
        QCoro::Task<QSslConfiguration> trustReady = appSslConfigurationReady();
        const QSslConfiguration tls = co_await std::move(trustReady);
        const QString address = base + u"/fapi/v2/ticker/price?symbol="_s + encodeUriComponent(coin.pair);
        QNetworkRequest request(QUrl::fromEncoded(address.toUtf8(), QUrl::StrictMode));
        request.setSslConfiguration(tls);
        // Redirects are not followed: a 3xx comes back as its own status and is judged by the
        // tests below.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        const std::unique_ptr<QNetworkAccessManager, DeleteLater> client(new QNetworkAccessManager());
        QCoro::Task<HttpResponse> sending =
            sendWithTimeout(client->get(request), timeout, kDefaultMaxBodyBytes, SlowServerNotice::Quiet);
        const HttpResponse response = co_await std::move(sending);
        // The hold is set before the return, so the next check stops at isCoolingDown() without
        // sending. Other unavailable statuses, such as 503, set no hold.
        if (response.status == 418 || response.status == 429)
            ExchangeCooldown::shared().holdFor(
                exchangeRetryAfter(response.status, response.header("retry-after"), response.body));
        // Has to precede the test for 200: the other way round, a 503 would be reported as an
        // unlisted coin. What passes here and is not 200, a 404 for instance, does count as not
        // listed.
        if (exchangeUnavailable(response.status))
            co_return unverifiable();
        if (response.status != 200)
            co_return notListed();
        QJsonParseError error;
        const QJsonDocument document =
            QJsonDocument::fromJson(decodeBodyText(response.body, response.contentType).toUtf8(), &error);
        if (error.error != QJsonParseError::NoError)
            co_return unverifiable();
        // Readable JSON is not enough: the answer must name the very pair asked for. For "eth"
        // that is "ETHUSDT"; an array, a missing "symbol" or another pair gives 400, while text
        // that is not JSON gave 502 above.
        if (!document.isObject() || document.object().value(u"symbol"_s).toString() != coin.pair)
            co_return notListed();
        co_return QVariantMap{{u"valid"_s, true},
                              {u"symbol"_s, coin.base},
                              {u"market_symbol"_s, coin.pair},
                              {u"market_type"_s, u"USD-M Futures"_s},
                              {u"_statusCode"_s, 200}};
    } catch (const ApiError &error) {
        // The error's own code becomes the detail, so a time-out stays distinguishable from the
        // general refusal below.
        co_return refusal(error.code(), 503);
    } catch (const std::exception &) {
        co_return unverifiable();
    }
}

} // namespace vantorel
