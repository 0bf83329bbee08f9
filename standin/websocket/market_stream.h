#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>

#include "websocket/stream_path.h"

class QWebSocket;

namespace vantorel::standin {

class SymbolMarket;
struct MarketLiquidation;
struct MarketSymbolSpec;
struct MarketTrade;

// How every market stream sends its events; set from the control port.
struct StreamFormat
{
    bool wrapped = false; // {"stream": name, "data": event}
    bool binary = false;  // binary frames instead of text ones
    bool silent = false;  // nothing sent, the socket kept open
};

QJsonObject aggTradeEvent(const MarketTrade &trade, const MarketSymbolSpec &spec);
QJsonObject forceOrderEvent(const MarketLiquidation &liquidation, const MarketSymbolSpec &spec);

// One client's stream of a symbol's trades or liquidations, from the moment it connected on.
// It owns its socket and goes when the socket closes.
class MarketStream final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MarketStream)
public:
    MarketStream(QWebSocket *socket, SymbolMarket &market, const MarketStreamPath &path, qint64 nowMs,
                 QObject *parent = nullptr);

    // Sends what happened since the last call, up to nowMs.
    void pump(qint64 nowMs, const StreamFormat &format);
    void drop();

private:
    void send(const QJsonObject &event, const StreamFormat &format);

    QWebSocket *m_socket;
    SymbolMarket &m_market;
    QString m_streamName;
    StreamKind m_kind;
    qint64 m_nextTradeId = 0;
    qint64 m_sentUntilMs = 0; // liquidations up to this time are sent
};

} // namespace vantorel::standin
