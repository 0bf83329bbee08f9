#include "foundation/net/send_with_timeout.h"

#include <QCoroNetworkReply>
#include <QNetworkReply>
#include <QPointer>

#include "foundation/net/api_error.h"
#include "foundation/net/http_response.h"
#include "foundation/net/request_hooks.h"

namespace vantorel {
namespace {
bool isTransportFailure(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
        return true;
    default:
        return false;
    }
}

HttpResponse responseOf(QNetworkReply *reply, int status)
{
    HttpResponse response;
    response.status = status;
    response.body = reply->readAll();
    response.contentType = reply->rawHeader("Content-Type");
    response.url = reply->url();
    response.headers = reply->rawHeaderPairs();
    return response;
}
} // namespace

QCoro::Task<HttpResponse> sendWithTimeout(QNetworkReply *reply, std::chrono::milliseconds timeout)
{
    QPointer<QNetworkReply> guard(reply);
    const bool finished = co_await qCoro(reply).waitForFinished(timeout);
    if (!guard) {
        notifySlowServer();
        throw ApiError::networkUnavailable();
    }
    if (!finished) {
        notifySlowServer();
        throw ApiError::requestTimeout();
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && status.toInt() > 0) {
        if (status.toInt() >= 500)
            notifySlowServer();
        co_return responseOf(reply, status.toInt());
    }
    if (isTransportFailure(reply->error())) {
        notifySlowServer();
        throw ApiError::networkUnavailable();
    }
    throw GeneralFailure(reply->errorString());
}

} // namespace vantorel
