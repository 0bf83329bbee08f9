/*
 * Performs a WebSocket handshake over a raw TLS connection, then counts the server's frames and
 * writes frames of its own without a WebSocket library. Once upgrade has returned 101, received
 * bytes move from the connection into m_pending, where readFrames consumes whole frames and adds
 * to the public counters. Pings are counted and not answered. Sending goes through writeThrottled,
 * which keeps the local queue bounded.
 */
#include "raw_stream_client.h"

#include <QElapsedTimer>
#include <QTest>

using namespace Qt::StringLiterals;

namespace vantorel::test {
namespace {
// Bounds what may pile up in this process when the server reads slowly. The check comes before a
// write, so the queue can exceed it by one write.
constexpr qint64 kMaxUnsent = 4 * 1024 * 1024;
} // namespace

RawStreamClient::RawStreamClient(const QString &url, const QString &target, const QHostAddress &from)
    : m_connection(QString(url).replace(u"wss://"_s, u"https://"_s), from)
    , m_target(target)
{
}

int RawStreamClient::upgrade(int timeoutMs)
{
    if (!m_connection.waitEncrypted(timeoutMs))
        return 0;
    m_connection.send("GET " + m_target.toUtf8()
                      + " HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                        "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
    // An upgrade answer without Content-Length ends at its blank line, so frames that arrive right
    // behind it stay in the connection for readFrames.
    const std::optional<RawHttpsConnection::Answer> answer = m_connection.next(timeoutMs);
    return answer ? answer->status : 0;
}

void RawStreamClient::readFrames()
{
    m_pending += m_connection.takeReceived();
    // Frames from the server are never masked.
    while (m_pending.size() >= 2) {
        // The low four bits are the opcode; the top bit, which marks the last fragment, is not
        // looked at.
        const int opcode = quint8(m_pending.at(0)) & 0x0f;
        qint64 length = quint8(m_pending.at(1)) & 0x7f;
        qsizetype header = 2;
        if (length == 126) {
            if (m_pending.size() < 4)
                return;
            // The length is big-endian: bytes 0x01 0x00 give 256.
            length = (qint64(quint8(m_pending.at(2))) << 8) | quint8(m_pending.at(3));
            header = 4;
        } else if (length == 127) {
            if (m_pending.size() < 10)
                return;
            length = 0;
            for (int i = 0; i < 8; ++i)
                length = (length << 8) | quint8(m_pending.at(2 + i));
            header = 10;
        }
        // An incomplete frame is left whole, header included, and parsed again from its start on
        // the next call.
        if (m_pending.size() < header + length)
            return;
        m_pending.remove(0, header + length);
        // Continuation frames fall under dataFrames too, so that counter counts frames and not
        // messages.
        if (opcode == 0x9)
            ++pings;
        else if (opcode == 0x8)
            ++closeFrames;
        else
            ++dataFrames;
    }
}

bool RawStreamClient::waitPings(int count, int timeoutMs)
{
    // The counter runs from construction, so pings counted earlier also satisfy the wait.
    return QTest::qWaitFor([&] {
        readFrames();
        return pings >= count;
    }, timeoutMs);
}

bool RawStreamClient::waitClosed(int timeoutMs)
{
    return m_connection.waitClosed(timeoutMs);
}

bool RawStreamClient::waitReset(int timeoutMs)
{
    return m_connection.waitReset(timeoutMs);
}

void RawStreamClient::stopReading()
{
    // The smallest limit there is, since 0 would lift it.
    m_connection.limitReading(1);
}

QByteArray RawStreamClient::frameHeader(int opcode, bool final, qint64 length)
{
    QByteArray out;
    out.append(char((final ? 0x80 : 0) | opcode));
    if (length < 126) {
        // The top bit of the length byte declares a mask, which the protocol requires of clients.
        // A length of 300 is written as 0xfe 0x01 0x2c.
        out.append(char(0x80 | length));
    } else if (length < 65536) {
        out.append(char(0x80 | 126));
        out.append(char(length >> 8));
        out.append(char(length & 0xff));
    } else {
        out.append(char(0x80 | 127));
        for (int i = 7; i >= 0; --i)
            out.append(char((length >> (8 * i)) & 0xff));
    }
    // A mask of zeros leaves the payload as it is.
    out.append(QByteArray(4, '\0'));
    return out;
}

bool RawStreamClient::writeThrottled(const QByteArray &bytes, int timeoutMs)
{
    if (!QTest::qWaitFor([this] { return !isOpen() || m_connection.unsentBytes() < kMaxUnsent; }, timeoutMs)
        || !isOpen())
        return false;
    m_connection.send(bytes);
    return true;
}

qint64 RawStreamClient::sendUnfinished(qint64 total, qint64 fragment, bool oneFrame, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    const QByteArray zeros(fragment, '\0');
    qint64 sent = 0;
    if (oneFrame && !writeThrottled(frameHeader(0x2, false, total), timeoutMs))
        return 0;
    while (sent < total && clock.elapsed() < timeoutMs) {
        const qint64 part = std::min(fragment, total - sent);
        // For a total of 10 and a fragment of 4 the parts are 4, 4 and 2: the first has opcode
        // 0x2, the others 0x0, and none is marked final. With oneFrame the header has already gone
        // out, so the parts are bare payload. The fragment must be above 0 for the loop to
        // advance.
        QByteArray bytes = oneFrame ? QByteArray() : frameHeader(sent == 0 ? 0x2 : 0x0, false, part);
        bytes += zeros.left(part);
        if (!writeThrottled(bytes, int(std::max<qint64>(1, timeoutMs - clock.elapsed()))))
            break;
        sent += part;
    }
    return sent;
}

} // namespace vantorel::test
