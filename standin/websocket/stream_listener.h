#pragma once

#include <QObject>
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

// The WSS listener of the exchange's streams. "/market/ws/<symbol>@aggTrade" and "@forceOrder"
// stream the market's trades and liquidations as they happen; "/ws/" paths are held open
// without a word; any other path, a name that is not [a-z0-9]+ or an unknown symbol is refused
// before the upgrade.
class StreamListener final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StreamListener)
public:
    static constexpr int kPumpIntervalMs = 250;

    StreamListener(const QSslConfiguration &tls, SyntheticMarket &market, RequestLog &log,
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
    void refuse(QSslSocket *socket, const QString &path);
    void onUpgraded();
    void pumpStreams();

    QSslServer m_tls;
    QWebSocketServer m_upgrades;
    SyntheticMarket &m_market;
    RequestLog &m_log;
    StreamFormat m_format;
    QTimer m_pump;
};

} // namespace vantorel::standin
