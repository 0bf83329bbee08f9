/*
 * Turns market trades and liquidations into JSON events and pushes them to one client's WebSocket.
 * Each pump walks the subscriptions, asks the market for what lies past that subscription's own
 * mark, moves the mark on and sends. After every message or ping the unsent bytes of the TLS
 * socket are measured, and too many of them abort the connection and stop further sending. The
 * object deletes itself when its socket disconnects, so its creator must not rely on the pointer
 * after that.
 */
#include "websocket/market_stream.h"

#include <sys/socket.h>

#include <algorithm>

#include <QJsonDocument>
#include <QSslSocket>
#include <QWebSocket>

#include "exchange/exchange_answers.h"
#include "market/market_symbols.h"
#include "market/symbol_market.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
constexpr qint64 kMinuteMs = 60000;
// A larger backlog is spread over several pumps, since nextTradeId moves only past the trades that
// were returned.
constexpr int kTradesPerPump = 1000;
// After a long stall only the last few minutes' liquidations are caught up.
constexpr qint64 kLiquidationCatchUpMinutes = 5;
constexpr int kKernelSendBytes = 64 * 1024;
} // namespace

QJsonObject aggTradeEvent(const MarketTrade &trade, const MarketSymbolSpec &spec)
{
    QJsonObject event = aggTradeObject(trade, spec);
    event.insert(u"e"_s, u"aggTrade"_s);
    event.insert(u"E"_s, trade.time);
    event.insert(u"s"_s, QString::fromUtf16(spec.name));
    event.insert(u"nq"_s, unitsText(trade.normalQuantity, spec.quantityDecimals));
    return event;
}

QJsonObject forceOrderEvent(const MarketLiquidation &liquidation, const MarketSymbolSpec &spec)
{
    const QString filled = unitsText(liquidation.quantity, spec.quantityDecimals);
    // An order for 500 units of which 300 were filled is PARTIALLY_FILLED, with 500 in "q" and 300
    // in both "l" and "z", each written with the symbol's decimals.
    const bool whole = liquidation.orderQuantity == liquidation.quantity;
    const QJsonObject order{{u"s"_s, QString::fromUtf16(spec.name)},
                            {u"S"_s, liquidation.isSell ? u"SELL"_s : u"BUY"_s},
                            {u"o"_s, u"LIMIT"_s},
                            {u"f"_s, u"IOC"_s},
                            {u"q"_s, unitsText(liquidation.orderQuantity, spec.quantityDecimals)},
                            {u"p"_s, unitsText(liquidation.orderPrice, spec.priceDecimals)},
                            {u"ap"_s, unitsText(liquidation.price, spec.priceDecimals)},
                            {u"X"_s, whole ? u"FILLED"_s : u"PARTIALLY_FILLED"_s},
                            {u"l"_s, filled},
                            {u"z"_s, filled},
                            {u"T"_s, liquidation.time}};
    return QJsonObject{{u"e"_s, u"forceOrder"_s}, {u"E"_s, liquidation.time}, {u"o"_s, order}};
}

MarketStream::MarketStream(QWebSocket *socket, QSslSocket *transport, const std::vector<Source> &sources,
                           bool combined, qint64 nowMs, qint64 maxQueuedBytes, QObject *parent)
    : QObject(parent)
    , m_socket(socket)
    , m_transport(transport)
    , m_combined(combined)
    , m_maxQueuedBytes(maxQueuedBytes)
{
    for (const Source &source : sources) {
        // Both marks start at the moment of connecting, so no history is sent: if the last trade
        // has id 41, the first one sent is 42.
        m_subscriptions.push_back(Subscription{source.market, source.path.streamName(), source.path.kind,
                                               source.market->lastTrade(nowMs).id + 1, nowMs});
    }
    // The kernel's share of the queue stays small too, so that the bound above is what counts.
    m_transport->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, kKernelSendBytes);
    m_socket->setParent(this);
    connect(m_socket, &QWebSocket::disconnected, this, &QObject::deleteLater);
}

void MarketStream::pump(qint64 nowMs, const StreamFormat &format)
{
    for (Subscription &subscription : m_subscriptions) {
        // A drop while serving one subscription must keep the rest from writing to the aborted
        // socket. The object itself still exists here, because deleteLater waits for the event
        // loop.
        if (m_dropped)
            return;
        pumpOne(subscription, nowMs, format);
    }
}

void MarketStream::pumpOne(Subscription &subscription, qint64 nowMs, const StreamFormat &format)
{
    SymbolMarket &market = *subscription.market;
    if (subscription.kind == StreamKind::AggTrade) {
        const std::vector<MarketTrade> trades = market.tradesFrom(subscription.nextTradeId, kTradesPerPump, nowMs);
        for (const MarketTrade &trade : trades) {
            // The mark moves even when the format is silent, so trades made during the silence are
            // skipped rather than sent in a burst afterwards.
            subscription.nextTradeId = trade.id + 1;
            if (!format.silent && !send(subscription, aggTradeEvent(trade, market.spec()), format))
                return;
        }
        return;
    }
    // Without this, a clock that stepped back would move the mark back too, and liquidations
    // already sent would go out again.
    if (nowMs <= subscription.sentUntilMs)
        return;
    const qint64 lastMinute = nowMs / kMinuteMs;
    // With the mark at 1210000 ms (minute 20) and now at 2000000 ms (minute 33), the start is
    // max(20, 28) = 28, so minutes 28 to 33 are asked for.
    const qint64 firstMinute = std::max(subscription.sentUntilMs / kMinuteMs, lastMinute - kLiquidationCatchUpMinutes);
    const qint64 sentUntil = subscription.sentUntilMs;
    subscription.sentUntilMs = nowMs;
    for (qint64 minute = firstMinute; minute <= lastMinute; ++minute) {
        for (const MarketLiquidation &liquidation : market.liquidations(minute, nowMs)) {
            // The first minute is fetched whole although part of it may have been sent already;
            // comparing with the old mark leaves that part out.
            if (liquidation.time > sentUntil && !format.silent
                && !send(subscription, forceOrderEvent(liquidation, market.spec()), format))
                return;
        }
    }
}

void MarketStream::ping()
{
    if (m_dropped)
        return;
    m_socket->ping();
    withinQueue();
}

// A reset rather than a close: a close would leave the kernel holding the unread output for a
// client that is not going to take it.
void MarketStream::drop()
{
    m_dropped = true;
    // Linger switched on with a zero timeout makes closing discard unsent data and send a reset.
    // It has to be set while the descriptor is still open, so before abort().
    const linger reset{1, 0};
    ::setsockopt(int(m_transport->socketDescriptor()), SOL_SOCKET, SO_LINGER, &reset, sizeof(reset));
    m_socket->abort();
}

bool MarketStream::send(const Subscription &subscription, const QJsonObject &event, const StreamFormat &format)
{
    const QJsonObject message = m_combined || format.wrapped
                                    ? QJsonObject{{u"stream"_s, subscription.streamName}, {u"data"_s, event}}
                                    : event;
    const QByteArray bytes = QJsonDocument(message).toJson(QJsonDocument::Compact);
    if (format.binary)
        m_socket->sendBinaryMessage(bytes);
    else
        m_socket->sendTextMessage(QString::fromUtf8(bytes));
    return withinQueue();
}

bool MarketStream::withinQueue()
{
    // The first count is plain data not yet encrypted, the second is encrypted data not yet handed
    // to the kernel; either alone would miss part of the backlog. Exactly the limit is still
    // allowed.
    const qint64 queued = m_transport->bytesToWrite() + m_transport->encryptedBytesToWrite();
    if (queued <= m_maxQueuedBytes)
        return true;
    drop();
    return false;
}

} // namespace vantorel::standin
