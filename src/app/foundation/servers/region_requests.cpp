#include "foundation/servers/region_requests.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include "foundation/net/api_error.h"
#include "foundation/net/http_response.h"
#include "foundation/net/tls_trust.h"

namespace vantorel {

QCoro::Task<HttpResponse> regionGet(QNetworkAccessManager &client, QUrl url, std::optional<QString> token,
                                    std::chrono::milliseconds limit)
{
    QNetworkRequest request(url);
    request.setSslConfiguration(appSslConfiguration());
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (token)
        request.setRawHeader("Authorization", "Bearer " + token->toUtf8());

    QPointer<QNetworkReply> reply(client.get(request));
    // The registry's client lives on; each reply goes as soon as it is read or given up.
    const auto release = [reply] {
        if (reply)
            reply->deleteLater();
    };
    const bool finished = co_await qCoro(reply.data()).waitForFinished(limit);
    if (!reply)
        throw ApiError::networkUnavailable();
    if (!finished) {
        reply->abort();
        release();
        throw ApiError::requestTimeout();
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid() || status.toInt() <= 0) {
        const bool transport = reply->error() != QNetworkReply::NoError
                               && reply->error() < QNetworkReply::ContentAccessDenied;
        const QString text = reply->errorString();
        release();
        if (transport)
            throw ApiError::networkUnavailable();
        throw GeneralFailure(text);
    }
    HttpResponse response;
    response.status = status.toInt();
    response.body = reply->readAll();
    response.contentType = reply->rawHeader("Content-Type");
    response.url = reply->url();
    response.headers = reply->rawHeaderPairs();
    release();
    co_return response;
}

} // namespace vantorel
