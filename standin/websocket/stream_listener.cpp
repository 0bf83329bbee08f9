#include "websocket/stream_listener.h"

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

// The path of "GET <target> HTTP/1.1", without its query; empty when the line is not one.
QString requestPath(const QByteArray &line)
{
    const QList<QByteArray> parts = line.trimmed().split(' ');
    if (parts.size() != 3 || parts.at(0) != "GET")
        return {};
    return QUrl(QString::fromLatin1(parts.at(1))).path();
}
} // namespace

StreamListener::StreamListener(const QSslConfiguration &tls, SyntheticMarket &market, RequestLog &log,
                               QObject *parent)
    : QObject(parent)
    , m_upgrades(u"vantorel-standin"_s, QWebSocketServer::NonSecureMode)
    , m_market(market)
    , m_log(log)
{
    m_tls.setSslConfiguration(tls);
    connect(&m_tls, &QSslServer::pendingConnectionAvailable, this, &StreamListener::onPendingConnection);
    connect(&m_upgrades, &QWebSocketServer::newConnection, this, &StreamListener::onUpgraded);
    m_pump.setInterval(kPumpIntervalMs);
    connect(&m_pump, &QTimer::timeout, this, &StreamListener::pumpStreams);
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
        connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QSslSocket::readyRead, this, [this, socket] { onRequestHead(socket); });
        QTimer::singleShot(kHeadTimeoutMs, socket, [socket] {
            if (!socket->property(kPathProperty).isValid())
                socket->abort();
        });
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
            refuse(socket, {});
        return;
    }
    const QByteArray line = socket->peek(qMin<qint64>(socket->bytesAvailable(), kMaxRequestLine)).split('\n').value(0);
    const QString path = requestPath(line);
    socket->setProperty(kPathProperty, path);
    disconnect(socket, &QSslSocket::readyRead, this, nullptr);
    const std::optional<MarketStreamPath> stream = parseMarketStreamPath(path);
    const bool known = stream && m_market.futures(stream->name.toUpper());
    if (!known && !path.startsWith(u"/ws/"_s)) {
        refuse(socket, path);
        return;
    }
    // The upgraded socket owns it from here.
    disconnect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    m_upgrades.handleConnection(socket);
    // The head is already buffered: make sure the upgrade reads it.
    QMetaObject::invokeMethod(socket, [socket] {
        if (socket->bytesAvailable() > 0)
            Q_EMIT socket->readyRead();
    }, Qt::QueuedConnection);
}

void StreamListener::refuse(QSslSocket *socket, const QString &path)
{
    socket->setProperty(kPathProperty, path);
    disconnect(socket, &QSslSocket::readyRead, this, nullptr);
    m_log.record({u"ws"_s, u"GET"_s, path, 400});
    socket->write("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    socket->disconnectFromHost();
}

void StreamListener::onUpgraded()
{
    while (QWebSocket *socket = m_upgrades.nextPendingConnection()) {
        const QString path = socket->requestUrl().path();
        m_log.record({u"ws"_s, u"GET"_s, path, 101});
        const std::optional<MarketStreamPath> stream = parseMarketStreamPath(path);
        SymbolMarket *market = stream ? m_market.futures(stream->name.toUpper()) : nullptr;
        if (!market) {
            socket->setParent(this);
            connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
            continue;
        }
        new MarketStream(socket, *market, *stream, m_market.nowMs(), this);
        m_pump.start();
    }
}

void StreamListener::pumpStreams()
{
    const QList<MarketStream *> streams = findChildren<MarketStream *>(Qt::FindDirectChildrenOnly);
    if (streams.isEmpty()) {
        m_pump.stop();
        return;
    }
    const qint64 now = m_market.nowMs();
    for (MarketStream *stream : streams)
        stream->pump(now, m_format);
}

} // namespace vantorel::standin
