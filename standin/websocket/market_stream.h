#pragma once

#include <vector>

#include <QJsonObject>
#include <QObject>
#include <QString>

#include "websocket/stream_path.h"

class QSslSocket;
class QWebSocket;

namespace vantorel::standin {

class SymbolMarket;
struct MarketLiquidation;
struct MarketSymbolSpec;
struct MarketTrade;

// How every market stream sends its events; set from the control port.
struct StreamFormat
{
    bool wrapped = false; // {"stream": name, "data": event}, as a combined stream always does
    bool binary = false;  // binary frames instead of text ones
    bool silent = false;  // nothing sent, the socket kept open
};

QJsonObject aggTradeEvent(const MarketTrade &trade, const MarketSymbolSpec &spec);
QJsonObject forceOrderEvent(const MarketLiquidation &liquidation, const MarketSymbolSpec &spec);

// One client's connection to one or more streams of symbols' trades or liquidations, from the
// moment it connected on. It owns its socket and goes when the socket closes; a client that
// leaves more than `maxQueuedBytes` of it unread is dropped, since it would otherwise hold
// everything the market makes meanwhile.
class MarketStream final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MarketStream)
public:
    struct Source
    {
        SymbolMarket *market = nullptr;
        MarketStreamPath path;
    };

    // transport is the encrypted socket under the WebSocket, whose queue is the one that grows.
    MarketStream(QWebSocket *socket, QSslSocket *transport, const std::vector<Source> &sources, bool combined,
                 qint64 nowMs, qint64 maxQueuedBytes, QObject *parent = nullptr);

    // Sends what happened since the last call, up to nowMs.
    void pump(qint64 nowMs, const StreamFormat &format);
    void ping();

private:
    struct Subscription
    {
        SymbolMarket *market;
        QString streamName;
        StreamKind kind;
        qint64 nextTradeId = 0;
        qint64 sentUntilMs = 0; // liquidations up to this time are sent
    };
    void pumpOne(Subscription &subscription, qint64 nowMs, const StreamFormat &format);
    // False once the client has been dropped for not reading.
    bool send(const Subscription &subscription, const QJsonObject &event, const StreamFormat &format);
    bool withinQueue();
    void drop();

    QWebSocket *m_socket;
    QSslSocket *m_transport;
    std::vector<Subscription> m_subscriptions;
    bool m_combined;
    qint64 m_maxQueuedBytes;
    bool m_dropped = false;
};

} // namespace vantorel::standin
