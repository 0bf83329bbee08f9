/*
 * Accepts TLS connections on the loopback address, judges each by its request line and turns the
 * accepted ones into market streams. onPendingConnection counts the socket, onRequestHead refuses
 * it or passes it to the WebSocket server, and onUpgraded pairs the resulting WebSocket with its
 * TLS socket through m_upgrading and creates a MarketStream. One timer pumps those streams and
 * another pings them; both stop when no stream is left. The path property on a socket marks that
 * its request line has been dealt with.
 */
#include "websocket/stream_listener.h"

#include <algorithm>
#include <limits>

#include <QSslSocket>
#include <QUrl>
#include <QWebSocket>

#include "control/request_log.h"
#include "market/synthetic_market.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
constexpr int kMaxRequestLine = 4096;
constexpr int kHeadTimeoutMs = 10000;
const char *const kPathProperty = "vantorelStreamPath";

// The target of "GET <target> HTTP/1.1"; empty when the line is not one.
QUrl requestTarget(const QByteArray &line)
{
    // A doubled space gives a fourth, empty part, so such a line is not accepted. The empty URL
    // returned then has an empty path, which fails to parse as a stream and ends in a 400.
    const QList<QByteArray> parts = line.trimmed().split(' ');
    if (parts.size() != 3 || parts.at(0) != "GET")
        return {};
    return QUrl(QString::fromLatin1(parts.at(1)));
}

// A template because the TLS socket and the WebSocket made of it share no suitable base; both must
// give the same text, as it is the key that pairs them in m_upgrading.
template <typename Socket>
QString peerKey(const Socket &socket)
{
    return socket.peerAddress().toString() + u' ' + QString::number(socket.peerPort());
}

QByteArray statusLine(int status)
{
    return status == 429 ? "HTTP/1.1 429 Too Many Requests" : "HTTP/1.1 400 Bad Request";
}
} // namespace

StreamListener::StreamListener(const QSslConfiguration &tls, SyntheticMarket &market, RequestLog &log,
                               StreamLimits limits, QObject *parent)
    : QObject(parent)
    , m_upgrades(u"vantorel-standin"_s, QWebSocketServer::NonSecureMode)
    , m_market(market)
    , m_log(log)
    , m_limits(limits)
{
    m_tls.setSslConfiguration(tls);
    connect(&m_tls, &QSslServer::pendingConnectionAvailable, this, &StreamListener::onPendingConnection);
    connect(&m_upgrades, &QWebSocketServer::newConnection, this, &StreamListener::onUpgraded);
    m_pump.setInterval(kPumpIntervalMs);
    connect(&m_pump, &QTimer::timeout, this, &StreamListener::pumpStreams);
    // QTimer takes an int, so a longer 64-bit interval is capped instead of wrapping round.
    m_ping.setInterval(int(std::min<qint64>(m_limits.pingIntervalMs, std::numeric_limits<int>::max())));
    connect(&m_ping, &QTimer::timeout, this, &StreamListener::pingStreams);
}

bool StreamListener::listen(quint16 port)
{
    return m_tls.listen(QHostAddress::LocalHost, port);
}

quint16 StreamListener::port() const
{
    return m_tls.serverPort();
}

QString StreamListener::errorString() const
{
    return m_tls.errorString();
}

int StreamListener::dropAll()
{
    int dropped = 0;
    // The search has to be recursive: each WebSocket is a child of its MarketStream, not of the
    // listener. Streams are deleted later from the event loop, so the pointers in the list stay
    // valid during the loop.
    for (QWebSocket *socket : findChildren<QWebSocket *>()) {
        if (socket->state() == QAbstractSocket::ConnectedState) {
            socket->abort();
            ++dropped;
        }
    }
    return dropped;
}

// The request line is read before the upgrade, so that a refused stream gets an HTTP answer
// instead of a WebSocket that closes at once.
void StreamListener::onPendingConnection()
{
    while (m_tls.hasPendingConnections()) {
        auto *socket = qobject_cast<QSslSocket *>(m_tls.nextPendingConnection());
        if (!socket)
            continue;
        socket->setParent(this);
        const QString client = socket->peerAddress().toString();
        const QString peer = peerKey(*socket);
        ++m_openByClient[client];
        // The count lasts as long as the socket. The WebSocket made of it cuts every connection
        // of the socket's own signals, so a child of it tells when it goes.
        auto *lifetime = new QObject(socket);
        // The address strings are captured by value, because the socket is already being destroyed
        // when this runs. Removing the zero entry keeps the hash from growing with every address
        // seen.
        connect(lifetime, &QObject::destroyed, this, [this, client, peer] {
            m_upgrading.remove(peer);
            if (--m_openByClient[client] <= 0)
                m_openByClient.remove(client);
        });
        connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QSslSocket::readyRead, this, [this, socket] { onRequestHead(socket); });
        // The socket is the timer's context, so nothing fires if it has gone. Only a client that
        // has not completed its request line in time is cut off.
        QTimer::singleShot(kHeadTimeoutMs, socket, [socket] {
            if (!socket->property(kPathProperty).isValid())
                socket->abort();
        });
        // The line may have arrived before readyRead was connected, and then no further signal
        // might come for it.
        if (socket->canReadLine())
            onRequestHead(socket);
    }
}

void StreamListener::onRequestHead(QSslSocket *socket)
{
    if (socket->property(kPathProperty).isValid())
        return;
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > kMaxRequestLine)
            refuse(socket, {}, 400);
        return;
    }
    // Peeking leaves the bytes in the buffer, since the WebSocket server has to read the same head
    // again.
    const QByteArray line = socket->peek(qMin<qint64>(socket->bytesAvailable(), kMaxRequestLine)).split('\n').value(0);
    const QUrl target = requestTarget(line);
    const QString path = target.path();
    // Even an empty path makes a valid QVariant, so the property works as a "handled" mark
    // whatever the line held.
    socket->setProperty(kPathProperty, path);
    disconnect(socket, &QSslSocket::readyRead, this, nullptr);
    const std::optional<StreamRequest> request = parseStreamRequest(path, target.query(QUrl::FullyEncoded));
    bool known = request.has_value();
    // Stops at the first unknown symbol, so one bad name refuses the whole request. Stream names
    // are lower case and are looked up in upper case: btcusdt becomes BTCUSDT.
    for (std::size_t i = 0; known && i < request->streams.size(); ++i)
        known = m_market.futures(request->streams[i].name.toUpper()) != nullptr;
    if (!known) {
        refuse(socket, path, 400);
        return;
    }
    // This socket is already in the count, hence "greater than": with a limit of 100 the hundredth
    // connection passes and the next one gets a 429.
    if (m_openByClient.value(socket->peerAddress().toString()) > m_limits.connectionsPerClient) {
        refuse(socket, path, 429);
        return;
    }
    // The WebSocket made of it uses it from here, and does not delete it: it goes after that one,
    // or by itself when the upgrade never comes.
    disconnect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    const QString peer = peerKey(*socket);
    connect(socket, &QSslSocket::disconnected, this, [this, socket, peer] {
        // The entry is still there only if onUpgraded has not taken it, which means no WebSocket
        // will delete this socket.
        if (m_upgrading.value(peer) == socket)
            socket->deleteLater();
    });
    // Has to come before the handover, because onUpgraded aborts a WebSocket whose transport it
    // cannot find here.
    m_upgrading.insert(peer, socket);
    m_upgrades.handleConnection(socket);
    // The head is already buffered: make sure the upgrade reads it.
    QMetaObject::invokeMethod(socket, [socket] {
        if (socket->bytesAvailable() > 0)
            Q_EMIT socket->readyRead();
    }, Qt::QueuedConnection);
}

void StreamListener::refuse(QSslSocket *socket, const QString &path, int status)
{
    // Needed for the overlong line, which gets here before onRequestHead has set the property; it
    // also keeps the head timeout from aborting the socket while the answer goes out.
    socket->setProperty(kPathProperty, path);
    disconnect(socket, &QSslSocket::readyRead, this, nullptr);
    m_log.record({u"ws"_s, u"GET"_s, path, status});
    socket->write(statusLine(status) + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    // Unlike abort(), this lets the pending answer be written before the connection closes.
    socket->disconnectFromHost();
}

void StreamListener::onUpgraded()
{
    while (QWebSocket *socket = m_upgrades.nextPendingConnection()) {
        const QPointer<QSslSocket> transport = m_upgrading.take(peerKey(*socket));
        connect(socket, &QObject::destroyed, this, [transport] {
            if (transport)
                transport->deleteLater();
        });
        // What the client sends is never needed whole: a bound keeps its frames from piling up.
        socket->setMaxAllowedIncomingFrameSize(kMaxIncomingBytes);
        socket->setMaxAllowedIncomingMessageSize(kMaxIncomingBytes);
        const QUrl url = socket->requestUrl();
        m_log.record({u"ws"_s, u"GET"_s, url.path(), 101});
        // The result parsed in onRequestHead was not kept, so the streams are worked out again
        // from the WebSocket's own URL.
        const std::optional<StreamRequest> request = parseStreamRequest(url.path(), url.query(QUrl::FullyEncoded));
        std::vector<MarketStream::Source> sources;
        for (const MarketStreamPath &path : request ? request->streams : std::vector<MarketStreamPath>{}) {
            if (SymbolMarket *market = m_market.futures(path.name.toUpper()))
                sources.push_back({market, path});
        }
        // No MarketStream will own this WebSocket, so it is parented and deleted here; its
        // destruction then deletes the transport through the handler above.
        if (!transport || sources.empty()) {
            socket->setParent(this);
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // Owned by the listener as its parent, though it normally deletes itself on disconnect.
        // Reading request is valid because sources can only be filled from a parsed one.
        new MarketStream(socket, transport, sources, request->combined, m_market.nowMs(), m_limits.maxQueuedBytes,
                         this);
        m_pump.start();
        // Restarting a running timer would begin its interval anew, so frequent new connections
        // could keep postponing the pings of the older ones.
        if (!m_ping.isActive())
            m_ping.start();
    }
}

void StreamListener::pumpStreams()
{
    const QList<MarketStream *> streams = findChildren<MarketStream *>(Qt::FindDirectChildrenOnly);
    // With nobody connected both timers rest until onUpgraded starts them again.
    if (streams.isEmpty()) {
        m_pump.stop();
        m_ping.stop();
        return;
    }
    const qint64 now = m_market.nowMs();
    // A stream dropped during this loop is only scheduled for deletion, so the remaining pointers
    // stay valid. All streams get the same time.
    for (MarketStream *stream : streams)
        stream->pump(now, m_format);
}

void StreamListener::pingStreams()
{
    for (MarketStream *stream : findChildren<MarketStream *>(Qt::FindDirectChildrenOnly))
        stream->ping();
}

} // namespace vantorel::standin
