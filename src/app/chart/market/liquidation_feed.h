#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include "chart/market/liquidation_event.h"
#include "chart/market/reconnect_backoff.h"
#include "chart/market/stream_channel.h"
#include "chart/market/stream_message_source.h"

namespace vantorel {

// The exchange's forced-liquidation stream address of a coin text, or an empty address when the
// symbol is not a valid exchange symbol.
QUrl liquidationStreamUrl(const QString &coin);

// The events among stream messages, in arrival order; the others are left out.
QList<LiquidationEvent> decodeLiquidationBatch(const QList<QByteArray> &messages);

// Follows the forced liquidations of one futures symbol at a time. Only the end of a connection
// reconnects: a quiet liquidation stream is normal. Keeps no history.
class LiquidationFeed final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LiquidationFeed)

public:
    explicit LiquidationFeed(StreamConnector connector = webSocketConnector(), Clock::Source clock = &Clock::now,
                             ReconnectBackoff::RandomSource random = {}, QObject *parent = nullptr);
    ~LiquidationFeed() override;

    // Follows the symbol, replacing any current connection. A symbol that is not a valid exchange
    // symbol opens nothing and reports a stream error.
    void start(const QString &coin);
    void stop() { m_source.stop(); }
    // Ends the feed for good: nothing is published or reconnected afterwards.
    void dispose() { m_source.dispose(); }

    bool isConnected() const { return m_source.isConnected(); }
    bool isDisposed() const { return m_source.isDisposed(); }
    bool reconnectPending() const { return m_source.reconnectPending(); }
    std::chrono::milliseconds reconnectDelay() const { return m_source.reconnectDelay(); }
    quint64 droppedMessages() const { return m_source.droppedMessages(); }

    // Reconnect timer callback; tests call it instead of waiting.
    void onReconnectDue() { m_source.onReconnectDue(); }

Q_SIGNALS:
    void eventReceived(const vantorel::LiquidationEvent &event);
    // The connection reported an error, or the symbol was refused.
    void streamError();
    // A connection (the first or a reconnect) is open: the stream is available again, whether or
    // not an event follows soon.
    void connected();

private:
    void onBatchDecoded(const QList<LiquidationEvent> &events);

    StreamMessageSource m_source;
};

} // namespace vantorel
