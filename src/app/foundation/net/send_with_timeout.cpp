#include "foundation/net/send_with_timeout.h"

#include <QNetworkReply>
#include <QPointer>

#include "foundation/net/api_error.h"
#include "foundation/net/http_response.h"
#include "foundation/net/reply_wait.h"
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
    // The connection dropped before an answer and the request was not sent again.
    case QNetworkReply::ContentReSendError:
        return true;
    default:
        return false;
    }
}

// The errors Qt derives from an answer's status alone: the answer itself arrived whole.
bool standsForTheStatus(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::NoError:
    case QNetworkReply::ContentAccessDenied:
    case QNetworkReply::ContentOperationNotPermittedError:
    case QNetworkReply::ContentNotFoundError:
    case QNetworkReply::AuthenticationRequiredError:
    case QNetworkReply::ContentConflictError:
    case QNetworkReply::ContentGoneError:
    case QNetworkReply::UnknownContentError:
    case QNetworkReply::ProtocolInvalidOperationError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::InternalServerError:
    case QNetworkReply::OperationNotImplementedError:
    case QNetworkReply::ServiceUnavailableError:
    case QNetworkReply::UnknownServerError:
        return true;
    default:
        return false;
    }
}

// Takes the body as it arrives and stops the transfer as soon as it passes the limit, whether
// by its declared length or by what came.
class BodyReader final : public QObject
{
public:
    BodyReader(QNetworkReply *reply, qint64 limit)
        : m_reply(reply)
        , m_limit(limit)
    {
        connect(reply, &QNetworkReply::metaDataChanged, this, &BodyReader::checkDeclared);
        connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
            if (std::max(received, total) > m_limit)
                stop();
        });
        connect(reply, &QNetworkReply::readyRead, this, &BodyReader::take);
    }

    // Takes what is left once the transfer is over.
    void finish()
    {
        checkDeclared();
        take();
    }

    bool tooLarge() const { return m_tooLarge; }
    QByteArray takeBody() { return std::move(m_body); }

private:
    void checkDeclared()
    {
        const QVariant declared = m_reply->header(QNetworkRequest::ContentLengthHeader);
        if (declared.isValid() && declared.toLongLong() > m_limit)
            stop();
    }

    void take()
    {
        if (m_tooLarge)
            return;
        // One byte past the limit is enough to know; the rest stays unread.
        m_body += m_reply->read(m_limit + 1 - m_body.size());
        if (m_body.size() > m_limit)
            stop();
    }

    void stop()
    {
        if (m_tooLarge)
            return;
        m_tooLarge = true;
        m_body.clear();
        // Last: abort() finishes the reply at once, which may resume the awaiting coroutine and
        // end this object's life before the call returns.
        if (!m_reply->isFinished())
            m_reply->abort();
    }

    QNetworkReply *m_reply;
    qint64 m_limit;
    QByteArray m_body;
    bool m_tooLarge = false;
};

HttpResponse responseOf(QNetworkReply *reply, int status, QByteArray body)
{
    HttpResponse response;
    response.status = status;
    response.body = std::move(body);
    response.contentType = reply->rawHeader("Content-Type");
    response.url = reply->url();
    response.headers = reply->rawHeaderPairs();
    return response;
}
} // namespace

QCoro::Task<HttpResponse> sendWithTimeout(QNetworkReply *reply, std::chrono::milliseconds timeout, qint64 maxBodyBytes,
                                          SlowServerNotice notice)
{
    const auto notifySlowServer = [notice] {
        if (notice == SlowServerNotice::Raise)
            vantorel::notifySlowServer();
    };
    QPointer<QNetworkReply> guard(reply);
    BodyReader reader(reply, maxBodyBytes);
    // Whatever arrived before this call (nothing, as a rule: replies answer through the event loop).
    reader.finish();
    bool finished = reader.tooLarge();
    if (!finished)
        finished = co_await replyFinishedWithin(reply, timeout);
    if (!guard) {
        notifySlowServer();
        throw ApiError::networkUnavailable();
    }
    if (reader.tooLarge())
        throw ApiError::responseTooLarge();
    if (!finished) {
        // Stopped here, so neither its late answer nor its connection outlives the wait.
        reply->abort();
        notifySlowServer();
        throw ApiError::requestTimeout();
    }
    reader.finish();
    if (reader.tooLarge())
        throw ApiError::responseTooLarge();

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const bool hasStatus = status.isValid() && status.toInt() > 0;
    // A status is no answer when the transfer behind it broke off.
    if (hasStatus && standsForTheStatus(reply->error())) {
        if (status.toInt() >= 500)
            notifySlowServer();
        co_return responseOf(reply, status.toInt(), reader.takeBody());
    }
    if (isTransportFailure(reply->error())) {
        notifySlowServer();
        throw ApiError::networkUnavailable();
    }
    throw GeneralFailure(reply->errorString());
}

} // namespace vantorel
