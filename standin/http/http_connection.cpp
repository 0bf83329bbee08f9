#include "http/http_connection.h"

#include <sys/socket.h>

#include <chrono>

#include <QFutureWatcher>
#include <QHostAddress>
#include <QSslSocket>
#include <QTimer>

#include "http/http_request_parser.h"

namespace vantorel::standin {
namespace {
// Unparsed input beyond the largest request there can be: a peer that keeps sending while its
// earlier requests are unanswered.
constexpr qsizetype kMaxBufferedInput = kMaxRequestHeaderBytes + kMaxRequestBodyBytes + 1024 * 1024;
// Answers the peer has not taken yet; past this no further request is handled until it reads,
// and a peer that reads nothing of them for kStalledPeerTimeoutMs is closed.
constexpr qint64 kMaxUnsentOutput = 16 * 1024 * 1024;
constexpr int kStalledPeerTimeoutMs = 10000;

qint64 steadyNowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// An IPv4 peer reached through a dual-stack listener reads as "127.0.0.1", not "::ffff:127.0.0.1".
QString peerAddressText(const QHostAddress &address)
{
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4).toString() : address.toString();
}
} // namespace

HttpConnection::HttpConnection(QSslSocket *socket, RequestHandler handler, int idleTimeoutMs)
    : QObject(socket)
    , m_socket(socket)
    , m_handler(std::move(handler))
    , m_idleSinceMs(steadyNowMs())
{
    connect(m_socket, &QSslSocket::readyRead, this, &HttpConnection::onReadyRead);
    // Encrypted bytes leaving for the network are what show that the peer reads.
    connect(m_socket, &QSslSocket::encryptedBytesWritten, this, &HttpConnection::onBytesWritten);
    m_idleTimer.setSingleShot(true);
    m_idleTimer.setInterval(idleTimeoutMs);
    connect(&m_idleTimer, &QTimer::timeout, this, &HttpConnection::onIdle);
    m_idleTimer.start();
    m_stallTimer.setSingleShot(true);
    m_stallTimer.setInterval(kStalledPeerTimeoutMs);
    connect(&m_stallTimer, &QTimer::timeout, this, &HttpConnection::cutOff);
    if (m_socket->bytesAvailable() > 0)
        QTimer::singleShot(0, this, &HttpConnection::onReadyRead);
}

bool HttpConnection::isIdle() const
{
    return !m_busy && !m_waitingForPeer && m_buffer.isEmpty();
}

void HttpConnection::evict()
{
    cutOff();
}

void HttpConnection::onReadyRead()
{
    m_buffer += m_socket->readAll();
    // The request at the front is taken first: only what is left waits behind an answer.
    processNext();
    if (!m_closing && m_buffer.size() > kMaxBufferedInput) {
        // Nothing can be answered out of turn, so the connection goes.
        cutOff();
    }
}

void HttpConnection::onBytesWritten()
{
    if (!m_waitingForPeer || m_closing)
        return;
    // A peer that reads, however slowly, is neither idle nor stalled.
    m_idleTimer.start();
    m_stallTimer.start();
    if (unsentBytes() > kMaxUnsentOutput)
        return;
    m_waitingForPeer = false;
    m_stallTimer.stop();
    processNext();
}

qint64 HttpConnection::unsentBytes() const
{
    return m_socket->bytesToWrite() + m_socket->encryptedBytesToWrite();
}

void HttpConnection::processNext()
{
    if (m_busy || m_closing)
        return;
    if (unsentBytes() > kMaxUnsentOutput) {
        if (!m_waitingForPeer)
            m_stallTimer.start();
        m_waitingForPeer = true;
        return;
    }
    ParsedRequest parsed = takeHttpRequest(m_buffer);
    switch (parsed.state) {
    case ParsedRequest::State::NeedMore:
        return;
    case ParsedRequest::State::Invalid:
        answer(HttpResponse::detail(parsed.errorStatus, QString::fromLatin1(reasonPhrase(parsed.errorStatus))), false);
        return;
    case ParsedRequest::State::Ready:
        break;
    }
    m_busy = true;
    m_idleTimer.stop();
    parsed.request.peerAddress = peerAddressText(m_socket->peerAddress());
    const HttpOutcome outcome = m_handler(parsed.request);
    const bool keepAlive = parsed.keepAlive;
    if (outcome.drop) {
        dropAfter(outcome.delayMs);
        return;
    }
    if (outcome.reply.isReady()) {
        answerAfter(outcome.delayMs, outcome.reply.response(), keepAlive);
        return;
    }
    // A child of this connection: when the peer goes first, the answer goes with it.
    auto *watcher = new QFutureWatcher<HttpResponse>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, delayMs = outcome.delayMs, keepAlive] {
        watcher->deleteLater();
        const QFuture<HttpResponse> future = watcher->future();
        if (future.isCanceled() || future.resultCount() == 0) {
            answerAfter(delayMs, HttpResponse::detail(500, QString::fromLatin1(reasonPhrase(500))), false);
            return;
        }
        answerAfter(delayMs, future.result(), keepAlive);
    });
    watcher->setFuture(outcome.reply.later());
}

void HttpConnection::answerAfter(int delayMs, const HttpResponse &response, bool keepAlive)
{
    if (delayMs > 0)
        QTimer::singleShot(delayMs, this, [this, response, keepAlive] { answer(response, keepAlive); });
    else
        answer(response, keepAlive);
}

void HttpConnection::answer(const HttpResponse &response, bool keepAlive)
{
    m_socket->write(response.serialize(keepAlive));
    if (!keepAlive) {
        m_closing = true;
        m_busy = false;
        m_socket->disconnectFromHost();
        m_idleTimer.start();
        return;
    }
    m_busy = false;
    m_idleSinceMs = steadyNowMs();
    m_idleTimer.start();
    // Requests that arrived while this one waited are already in the buffer.
    QTimer::singleShot(0, this, &HttpConnection::processNext);
}

void HttpConnection::dropAfter(int delayMs)
{
    if (delayMs > 0)
        QTimer::singleShot(delayMs, this, &HttpConnection::drop);
    else
        drop();
}

void HttpConnection::drop()
{
    m_closing = true;
    m_socket->abort();
}

// A reset rather than a close: a close would leave the kernel holding the unsent answers for a
// peer that is not going to take them.
void HttpConnection::cutOff()
{
    const linger reset{1, 0};
    ::setsockopt(int(m_socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &reset, sizeof(reset));
    drop();
}

void HttpConnection::onIdle()
{
    if (m_busy)
        return;
    // A peer that has not taken its answers by now will not: a graceful close would wait for it.
    if (m_closing) {
        drop();
        return;
    }
    m_closing = true;
    m_socket->disconnectFromHost();
    m_idleTimer.start();
}

} // namespace vantorel::standin
