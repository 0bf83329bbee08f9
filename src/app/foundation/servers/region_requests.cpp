#include "foundation/servers/region_requests.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include "foundation/net/api_error.h"
#include "foundation/net/http_response.h"
#include "foundation/net/send_with_timeout.h"
#include "foundation/net/tls_trust.h"

namespace vantorel {

QCoro::Task<HttpResponse> regionGet(QNetworkAccessManager &client, QUrl url, std::optional<QString> token,
                                    std::chrono::milliseconds limit)
{
    // The trust store is read on a worker; the first request at start must not wait for it here.
    const QSslConfiguration tls = co_await appSslConfigurationReady();
    QNetworkRequest request(url);
    request.setSslConfiguration(tls);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (token)
        request.setRawHeader("Authorization", "Bearer " + token->toUtf8());

    QPointer<QNetworkReply> reply(client.get(request));
    // The registry's client lives on; each reply goes as soon as it is read or given up.
    struct Release
    {
        QPointer<QNetworkReply> reply;
        ~Release()
        {
            if (reply)
                reply->deleteLater();
        }
    } release{reply};
    // The transport's limits and failure rules: a body past 8 MiB, a time-out or a transfer cut
    // short is a failure, never an answer.
    co_return co_await sendWithTimeout(reply, limit, kDefaultMaxBodyBytes, SlowServerNotice::Quiet);
}

} // namespace vantorel
