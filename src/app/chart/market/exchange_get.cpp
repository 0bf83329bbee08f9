/*
 * Sends single GET requests to the exchange as coroutines and shuts their network client down
 * without stranding the waiting callers. exchangeGet waits for the TLS configuration, sends, then
 * waits for the reply or the time-out, and checks after each wait what may have gone meanwhile. A
 * property on the client marks it as closing; closeExchangeClient sets it before aborting the
 * replies, so a coroutine still waiting for TLS starts nothing new on a client about to go.
 */
#include "chart/market/exchange_get.h"

#include <algorithm>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslConfiguration>

#include "foundation/net/api_client.h"
#include "foundation/net/reply_wait.h"
#include "foundation/net/tls_trust.h"

namespace vantorel {
namespace {
// Far above any answer of the public market data (the full ticker list is tens of kilobytes).
constexpr qint64 kMaxBodyBytes = 16 * 1024 * 1024;
constexpr char kClosingProperty[] = "vantorelExchangeClosing";

// Errors Qt derives from a status that arrived with its whole body.
bool answerArrived(QNetworkReply::NetworkError error)
{
    // Qt reports status 400 as ProtocolInvalidOperationError, which lies outside both ranges
    // below; without it the body explaining a 400 would be lost.
    if (error == QNetworkReply::NoError || error == QNetworkReply::ProtocolInvalidOperationError)
        return true;
    const int code = static_cast<int>(error);
    return (code >= QNetworkReply::ContentAccessDenied && code <= QNetworkReply::UnknownContentError)
           || (code >= QNetworkReply::InternalServerError && code <= QNetworkReply::UnknownServerError);
}
} // namespace

QUrl exchangeUrl(const QString &base, const QString &path, const ExchangeQuery &query)
{
    QString address = base + path;
    // The pairs {symbol, BTCUSDT} and {limit, 5} give "?symbol=BTCUSDT&limit=5"; an empty query
    // adds no "?".
    for (qsizetype i = 0; i < query.size(); ++i)
        address += (i == 0 ? u'?' : u'&') + encodeUriComponent(query.at(i).first) + u'=' + encodeUriComponent(query.at(i).second);
    // The parts are already percent-encoded. Strict mode makes a malformed address invalid instead
    // of repairing it, and exchangeGet then sends nothing.
    return QUrl::fromEncoded(address.toUtf8(), QUrl::StrictMode);
}

void markExchangeClientClosing(QNetworkAccessManager &client)
{
    client.setProperty(kClosingProperty, true);
}

void closeExchangeClient(std::unique_ptr<QNetworkAccessManager> client)
{
    if (!client)
        return;
    markExchangeClientClosing(*client);
    const QList<QNetworkReply *> pending = client->findChildren<QNetworkReply *>();
    for (const QPointer<QNetworkReply> reply : pending) {
        if (reply && !reply->isFinished())
            reply->abort();
    }
    client.release()->deleteLater();
}

QCoro::Task<std::optional<HttpResponse>> exchangeGet(QNetworkAccessManager *client, QUrl url,
                                                     std::chrono::milliseconds timeout)
{
    // Taken before the first wait, since the client can be deleted while the coroutine is
    // suspended.
    QPointer<QNetworkAccessManager> http(client);
    if (!url.isValid())
        co_return std::nullopt;
    QCoro::Task<QSslConfiguration> trustReady = appSslConfigurationReady();
    const QSslConfiguration tls = co_await std::move(trustReady);
    // A request made now would go down with the closing client before it could report.
    if (!http || http->property(kClosingProperty).toBool())
        co_return std::nullopt;
    QNetworkRequest request(url);
    request.setSslConfiguration(tls);
    // A redirect is not followed; the 3xx answer itself reaches the caller.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);

    QPointer<QNetworkReply> reply(http->get(request));
    // Frees the reply on each way out below, and does nothing if the client has already deleted
    // it.
    struct Release
    {
        QPointer<QNetworkReply> reply;
        ~Release()
        {
            if (reply)
                reply->deleteLater();
        }
    } release{reply};
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64 total) {
        // The total is -1 while the length is unknown, so the larger of the two catches both an
        // announced and an actual excess. The abort leaves an error that answerArrived refuses, so
        // the caller gets none.
        if (std::max(received, total) > kMaxBodyBytes)
            reply->abort();
    });

    const bool finished = co_await replyFinishedWithin(reply.data(), timeout);
    if (!reply)
        co_return std::nullopt;
    if (!finished) {
        // Its late answer and its connection end here.
        reply->abort();
        co_return std::nullopt;
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A status alone is not enough: a connection lost halfway through the body can have one too,
    // and its error is refused here.
    if (!status.isValid() || status.toInt() <= 0 || !answerArrived(reply->error()))
        co_return std::nullopt;
    HttpResponse response;
    response.status = status.toInt();
    response.body = reply->readAll();
    response.contentType = reply->rawHeader("Content-Type");
    response.url = reply->url();
    response.headers = reply->rawHeaderPairs();
    co_return response;
}

} // namespace vantorel
