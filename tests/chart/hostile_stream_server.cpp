/*
 * Runs a local WebSocket server over TLS that misbehaves in the way its mode says: broken frames,
 * oversized ones, an answer cut in two or a flood of trade events. A new connection is read until
 * its request is complete, then onReadable() sends the answer and starts a timer, and pump()
 * writes more data on each tick. State for one client lives in properties on its socket, while the
 * mode and the counters are shared by all clients. Call listen() before streamBase(), which needs
 * the port.
 */
#include "hostile_stream_server.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>

#include "tls_fixture_server.h"

using namespace Qt::StringLiterals;

namespace vantorel::test {
namespace {
// Checked before a tick writes, so one tick may go beyond it; it keeps a slow client from making
// the write buffer grow without end.
constexpr qint64 kBacklog = 512 * 1024; // written but not yet taken by the client
constexpr int kTickMs = 10;
constexpr char kShookHands[] = "hostileHandshakeDone";
constexpr char kStarted[] = "hostileStartedMs";
constexpr char kRequest[] = "hostileRequest";

// Lengths below 126 fit in the second byte; 126 there announces two length bytes and 127 eight,
// high byte first. A length of 1000 gives 126, 3, 232. The mask bit stays clear, as server frames
// are not masked.
QByteArray frameHeader(quint8 first, quint64 length)
{
    QByteArray header(1, char(first));
    if (length < 126) {
        header.append(char(length));
    } else if (length <= 0xFFFF) {
        header.append(char(126));
        header.append(char(length >> 8));
        header.append(char(length & 0xFF));
    } else {
        header.append(char(127));
        for (int shift = 56; shift >= 0; shift -= 8)
            header.append(char((length >> shift) & 0xFF));
    }
    return header;
}

QByteArray textFrame(const QByteArray &payload)
{
    return frameHeader(0x81, quint64(payload.size())) + payload;
}

// The id also moves the time: id 5 gives 1797400000005.
QByteArray tradeEvent(qint64 id)
{
    const QByteArray time = QByteArray::number(1'797'400'000'000 + id);
    return R"({"e":"aggTrade","E":)" + time + R"(,"s":"BTCUSDT","a":)" + QByteArray::number(id)
           + R"(,"p":"65000.10","q":"0.012","f":1,"l":1,"T":)" + time + R"(,"m":false})";
}

// The accept value of the WebSocket handshake. Header names ignore case, but the key does not, so
// it is cut from the line as it was sent and not from the lowered copy. Without a key the result
// is empty.
QByteArray acceptKey(const QByteArray &request)
{
    for (const QByteArray &line : request.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (trimmed.toLower().startsWith("sec-websocket-key:")) {
            const QByteArray key = trimmed.mid(int(qstrlen("sec-websocket-key:"))).trimmed();
            const QByteArray keyed = key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
            return QCryptographicHash::hash(keyed, QCryptographicHash::Sha1).toBase64();
        }
    }
    return {};
}
} // namespace

HostileStreamServer::HostileStreamServer(QObject *parent)
    : QObject(parent)
    , m_server(this)
{
    m_server.setSslConfiguration(localServerTls());
    connect(&m_server, &QSslServer::pendingConnectionAvailable, this, &HostileStreamServer::onConnection);
}

bool HostileStreamServer::listen()
{
    // Port 0 lets the system pick a free one, so parallel runs do not collide.
    if (!m_server.listen(QHostAddress::LocalHost, 0))
        return false;
    m_port = m_server.serverPort();
    return true;
}

QString HostileStreamServer::streamBase() const
{
    return u"wss://127.0.0.1:"_s + QString::number(m_port);
}

void HostileStreamServer::onConnection()
{
    while (QTcpSocket *next = m_server.nextPendingConnection()) {
        auto *socket = qobject_cast<QSslSocket *>(next);
        ++connections;
        connect(socket, &QSslSocket::readyRead, this, [this, socket] { onReadable(socket); });
        connect(socket, &QSslSocket::disconnected, this, [this, socket] {
            ++hangUps;
            // Deleted later because the socket is still emitting this signal; its ticker is a
            // child and goes with it.
            socket->deleteLater();
        });
    }
}

void HostileStreamServer::onReadable(QSslSocket *socket)
{
    if (socket->property(kShookHands).toBool()) {
        socket->readAll(); // the client's pongs and close frames
        return;
    }
    // The request may arrive in several parts, so they are gathered until the blank line that ends
    // the headers.
    const QByteArray request = QByteArray(socket->property(kRequest).toByteArray() + socket->readAll());
    socket->setProperty(kRequest, request);
    if (!request.contains("\r\n\r\n"))
        return;
    socket->setProperty(kShookHands, true);
    const QByteArray status = "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n";
    const QByteArray rest = "Connection: Upgrade\r\nSec-WebSocket-Accept: " + acceptKey(request) + "\r\n\r\n";
    const Mode now = mode.load();
    // The answer stops short of its blank line, and frames follow at once.
    if (now == Mode::SplitAnswer) {
        socket->write(status);
        QTimer::singleShot(200, socket, [socket, rest] { socket->write(rest); });
    } else {
        // EarlyFrames sends the first part of the answer and no more, so its frames land where the
        // client still expects headers.
        socket->write(now == Mode::EarlyFrames ? status : QByteArray(status + rest));
    }
    if (now == Mode::MegabyteFrame)
        socket->write(textFrame(QByteArray(1024 * 1024, 'x')));
    else if (now == Mode::HugeHeader)
        socket->write(frameHeader(0x82, 1'610'612'736));
    // The start is stored as an absolute reading, which pump() can subtract from that of a new
    // timer.
    QElapsedTimer clock;
    clock.start();
    socket->setProperty(kStarted, clock.msecsSinceReference());
    auto *ticker = new QTimer(socket);
    connect(ticker, &QTimer::timeout, socket, [this, socket] { pump(socket); });
    ticker->start(kTickMs);
}

void HostileStreamServer::pump(QSslSocket *socket)
{
    if (socket->state() != QAbstractSocket::ConnectedState || socket->bytesToWrite() > kBacklog)
        return;
    QElapsedTimer clock;
    clock.start();
    const qint64 elapsed = clock.msecsSinceReference() - socket->property(kStarted).toLongLong();
    switch (mode.load()) {
    case Mode::Garbage:
        // Reserved bits set and an opcode no frame has.
        socket->write(QByteArray(16 * 1024, char(0xF7)));
        break;
    case Mode::HugeHeader:
        socket->write(QByteArray(16 * 1024, 'y'));
        break;
    case Mode::SplitAnswer:
        // The second half leaves after 200 ms; waiting until 400 keeps events from getting ahead
        // of it.
        if (elapsed < 400) // after the answer's second half
            break;
        [[fallthrough]];
    case Mode::MegabyteFrame: // then valid events: only the size is at fault
    case Mode::EarlyFrames:
        socket->write(textFrame(tradeEvent(messagesSent++)).repeated(100));
        break;
    case Mode::Flood: {
        // Counts from elapsed time and not from ticks: after 500 ms half of kFloodPerSecond is
        // due. Ticks skipped over a full backlog leave hostileSent as it was, so the next one
        // catches up.
        const qint64 due = elapsed * kFloodPerSecond / 1000;
        QByteArray frames;
        for (qint64 sent = socket->property("hostileSent").toLongLong(); sent < due; ++sent)
            frames.append(textFrame(tradeEvent(messagesSent++)));
        socket->setProperty("hostileSent", due);
        socket->write(frames);
        break;
    }
    }
}

} // namespace vantorel::test
