/*
 * Drives one TLS socket by hand and cuts the bytes that arrive into HTTP answers. Whatever is read
 * collects in m_received, and takeAnswer removes one whole answer at a time from its front, so
 * pipelined answers come out in order of arrival. The waits run the event loop, without which the
 * socket would make no progress. waitEncrypted comes first, before a test relies on the
 * connection.
 */
#include "raw_https_connection.h"

#include <poll.h>

#include <QSslSocket>
#include <QTest>
#include <QUrl>

#include "foundation/net/tls_trust.h"
#include "test_paths.h"

using namespace Qt::StringLiterals;

namespace vantorel::test {
namespace {
const QSslConfiguration &localTls()
{
    static const QSslConfiguration tls = makeSslConfiguration(certDir() + u"/ca.pem"_s);
    return tls;
}

// Splitting at '\n' leaves a '\r' on each line, which trimmed() removes. Without the header the
// length is 0, so the answer ends at its blank line.
qsizetype contentLength(const QByteArray &head)
{
    for (const QByteArray &line : head.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == "content-length")
            return line.mid(colon + 1).trimmed().toLongLong();
    }
    return 0;
}
} // namespace

RawHttpsConnection::RawHttpsConnection(const QString &url, const QHostAddress &from)
    : m_socket(std::make_unique<QSslSocket>())
{
    const QUrl target(url);
    m_socket->setSslConfiguration(localTls());
    if (!from.isNull())
        m_socket->bind(from);
    m_socket->connectToHostEncrypted(target.host(), quint16(target.port()));
}

RawHttpsConnection::~RawHttpsConnection() = default;

bool RawHttpsConnection::waitEncrypted(int timeoutMs)
{
    // A connection that closes during the handshake ends the wait early; the second check then
    // tells that apart from success.
    return QTest::qWaitFor([this] { return m_socket->isEncrypted() || !isOpen(); }, timeoutMs)
           && m_socket->isEncrypted();
}

void RawHttpsConnection::send(const QByteArray &bytes)
{
    m_socket->write(bytes);
}

std::optional<RawHttpsConnection::Answer> RawHttpsConnection::poll()
{
    m_received += m_socket->readAll();
    return takeAnswer();
}

std::optional<RawHttpsConnection::Answer> RawHttpsConnection::next(int timeoutMs)
{
    // On a timeout the bytes of a partial answer stay in m_received, so a later call can still
    // complete it.
    std::optional<Answer> answer;
    if (!QTest::qWaitFor([&] {
            answer = poll();
            return answer.has_value() || !isOpen();
        }, timeoutMs))
        return std::nullopt;
    // Bytes that came with the close are still read.
    return answer ? answer : poll();
}

bool RawHttpsConnection::roundTrip(const QString &path, int timeoutMs)
{
    send(request("GET", path));
    const std::optional<Answer> answer = next(timeoutMs);
    return answer && answer->status >= 200 && answer->status < 500;
}

bool RawHttpsConnection::waitClosed(int timeoutMs)
{
    return QTest::qWaitFor([this] {
        m_received += m_socket->readAll();
        return !isOpen();
    }, timeoutMs);
}

bool RawHttpsConnection::waitReset(int timeoutMs)
{
    return QTest::qWaitFor([this] {
        if (!isOpen())
            return true;
        // The global poll asks the kernel directly, and its timeout of 0 never blocks the event
        // loop. POLLERR and POLLHUP are reported even though only POLLIN is requested.
        pollfd descriptor{int(m_socket->socketDescriptor()), POLLIN, 0};
        return ::poll(&descriptor, 1, 0) > 0 && (descriptor.revents & (POLLERR | POLLHUP)) != 0;
    }, timeoutMs);
}

bool RawHttpsConnection::isOpen() const
{
    return m_socket->state() != QAbstractSocket::UnconnectedState;
}

void RawHttpsConnection::limitReading(qint64 bytes)
{
    m_socket->setReadBufferSize(bytes);
}

void RawHttpsConnection::close()
{
    // Drops the connection at once, discarding what is still waiting to be written.
    m_socket->abort();
}

QByteArray RawHttpsConnection::takeReceived()
{
    m_received += m_socket->readAll();
    return std::exchange(m_received, {});
}

qint64 RawHttpsConnection::unsentBytes() const
{
    // Bytes wait in two places: as plain text before encryption and as encrypted data before the
    // network takes them.
    return m_socket->bytesToWrite() + m_socket->encryptedBytesToWrite();
}

QByteArray RawHttpsConnection::request(const QByteArray &method, const QString &path, const QByteArray &body)
{
    QByteArray out = method + ' ' + path.toUtf8() + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    if (!body.isEmpty())
        out += "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n";
    return out + "\r\n" + body;
}

std::optional<RawHttpsConnection::Answer> RawHttpsConnection::takeAnswer()
{
    const qsizetype headEnd = m_received.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return std::nullopt;
    const QByteArray head = m_received.left(headEnd);
    const qsizetype length = contentLength(head);
    // With a head of 40 bytes and a Content-Length of 10, nothing is taken until 54 bytes are
    // there; the 4 are the blank line's. Bytes beyond that stay for the next call.
    if (m_received.size() < headEnd + 4 + length)
        return std::nullopt;
    Answer answer;
    answer.head = head;
    answer.status = head.left(head.indexOf("\r\n")).split(' ').value(1).toInt();
    answer.body = m_received.mid(headEnd + 4, length);
    m_received.remove(0, headEnd + 4 + length);
    return answer;
}

} // namespace vantorel::test
