#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QSslServer>
#include <QString>
#include <QTimer>
#include <QWebSocketServer>

#include "websocket/market_stream.h"

class QSslSocket;

namespace vantorel::standin {

class RequestLog;
class SyntheticMarket;

// What one stream client may take of the listener; settable so that tests need not wait minutes.
struct StreamLimits
{
    qint64 pingIntervalMs = 180000; // the exchange pings every 3 minutes
    qint64 maxQueuedBytes = 1024 * 1024; // unread output past which a client is dropped
    int connectionsPerClient = 100; // open connections of one address, handshakes included
};

// The WSS listener of the exchange's streams: "/market/ws/<symbol>@aggTrade" and "@forceOrder"
// (and the same under "/ws/") stream the market's trades and liquidations as they happen,
// "/stream?streams=a/b" (and "/market/stream") several of them wrapped. Any other path, a name
// that is not [a-z0-9]+, an unknown symbol, or a client past its connections is refused before
// the upgrade. Every connection is pinged; what a client sends is read within a small bound.
class StreamListener final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StreamListener)
public:
    static constexpr int kPumpIntervalMs = 250;
    // The exchange's events are well under 2 KB; nothing a client sends needs more.
    static constexpr quint64 kMaxIncomingBytes = 64 * 1024;

    StreamListener(const QSslConfiguration &tls, SyntheticMarket &market, RequestLog &log, StreamLimits limits,
                   QObject *parent = nullptr);

    bool listen(quint16 port);
    quint16 port() const;
    QString errorString() const;

    const StreamFormat &format() const { return m_format; }
    void setFormat(const StreamFormat &format) { m_format = format; }
    // Aborts every open connection; how many there were.
    int dropAll();

private:
    void onPendingConnection();
    void onRequestHead(QSslSocket *socket);
    void refuse(QSslSocket *socket, const QString &path, int status);
    void onUpgraded();
    void pumpStreams();
    void pingStreams();

    QSslServer m_tls;
    QWebSocketServer m_upgrades;
    SyntheticMarket &m_market;
    RequestLog &m_log;
    StreamLimits m_limits;
    StreamFormat m_format;
    QTimer m_pump;
    QTimer m_ping;
    QHash<QString, int> m_openByClient; // peer address to its sockets, handshakes included
    QHash<QString, QPointer<QSslSocket>> m_upgrading; // by peer address and port, until upgraded
};

} // namespace vantorel::standin
