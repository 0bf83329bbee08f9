#include "http/http_connection.h"

#include <QHostAddress>
#include <QSslSocket>
#include <QTimer>

#include "http/http_request_parser.h"

namespace vantorel::standin {
namespace {
constexpr int kIdleTimeoutMs = 120000;

// An IPv4 peer reached through a dual-stack listener reads as "127.0.0.1", not "::ffff:127.0.0.1".
QString peerAddressText(const QHostAddress &address)
{
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4).toString() : address.toString();
}
} // namespace

HttpConnection::HttpConnection(QSslSocket *socket, RequestHandler handler)
    : QObject(socket)
    , m_socket(socket)
    , m_handler(std::move(handler))
{
    connect(m_socket, &QSslSocket::readyRead, this, &HttpConnection::onReadyRead);
    m_idleTimer.setSingleShot(true);
    m_idleTimer.setInterval(kIdleTimeoutMs);
    connect(&m_idleTimer, &QTimer::timeout, this, &HttpConnection::onIdle);
    m_idleTimer.start();
    if (m_socket->bytesAvailable() > 0)
        QTimer::singleShot(0, this, &HttpConnection::onReadyRead);
}

void HttpConnection::onReadyRead()
{
    m_buffer += m_socket->readAll();
    processNext();
}

void HttpConnection::processNext()
{
    if (m_busy || m_closing)
        return;
    ParsedRequest parsed = takeHttpRequest(m_buffer);
    switch (parsed.state) {
    case ParsedRequest::State::NeedMore:
        return;
    case ParsedRequest::State::Invalid:
        finish(HttpOutcome{.response = HttpResponse::detail(parsed.errorStatus,
                                                            QString::fromLatin1(reasonPhrase(parsed.errorStatus)))},
               false);
        return;
    case ParsedRequest::State::Ready:
        break;
    }
    m_busy = true;
    m_idleTimer.stop();
    parsed.request.peerAddress = peerAddressText(m_socket->peerAddress());
    const HttpOutcome outcome = m_handler(parsed.request);
    const bool keepAlive = parsed.keepAlive;
    if (outcome.delayMs > 0)
        QTimer::singleShot(outcome.delayMs, this, [this, outcome, keepAlive] { finish(outcome, keepAlive); });
    else
        finish(outcome, keepAlive);
}

void HttpConnection::finish(const HttpOutcome &outcome, bool keepAlive)
{
    if (outcome.drop) {
        m_closing = true;
        m_socket->abort();
        return;
    }
    m_socket->write(outcome.response.serialize(keepAlive));
    if (!keepAlive) {
        m_closing = true;
        m_socket->disconnectFromHost();
        return;
    }
    m_busy = false;
    m_idleTimer.start();
    // Requests that arrived while this one waited are already in the buffer.
    QTimer::singleShot(0, this, &HttpConnection::processNext);
}

void HttpConnection::onIdle()
{
    if (m_busy || m_closing)
        return;
    m_closing = true;
    m_socket->disconnectFromHost();
}

} // namespace vantorel::standin
