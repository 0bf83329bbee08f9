#pragma once

#include <memory>

#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

#include "chart/market/liquidation_event.h"
#include "chart/market/reconnect_backoff.h"
#include "chart/market/stream_channel.h"

namespace vantorel {

// The exchange's forced-liquidation stream address of a coin text, or an empty address when the
// symbol is not a valid exchange symbol.
QUrl liquidationStreamUrl(const QString &coin);

// Follows the forced liquidations of one futures symbol at a time. Only the end of a connection
// reconnects: a quiet liquidation stream is normal. Keeps no history.
class LiquidationFeed final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LiquidationFeed)

public:
    explicit LiquidationFeed(StreamConnect connector = &connectWebSocket, Clock::Source clock = &Clock::now,
                             ReconnectBackoff::RandomSource random = {}, QObject *parent = nullptr);
    ~LiquidationFeed() override;

    // Follows the symbol, replacing any current connection. A symbol that is not a valid exchange
    // symbol opens nothing and reports a stream error.
    void start(const QString &coin);
    void stop();
    // Ends the feed for good: nothing is published or reconnected afterwards.
    void dispose();

    bool isConnected() const { return m_channel != nullptr; }
    bool isDisposed() const { return m_disposed; }
    bool reconnectPending() const { return m_reconnectTimer.isActive(); }
    std::chrono::milliseconds reconnectDelay() const;

    // Reconnect timer callback; tests call it instead of waiting.
    void onReconnectDue();

Q_SIGNALS:
    void eventReceived(const vantorel::LiquidationEvent &event);
    // The connection reported an error, or the symbol was refused.
    void streamError();

private:
    void connectStream();
    void closeChannel();
    void onOpened(quint64 generation);
    void onMessage(quint64 generation, const QByteArray &message);
    void onError(quint64 generation);
    void onEnded(quint64 generation);
    bool isCurrent(quint64 generation) const { return generation == m_generation && !m_disposed; }

    StreamConnect m_connect;
    ReconnectBackoff m_backoff;
    std::unique_ptr<StreamChannel> m_channel;
    // The last closed channel, kept a while: it may still be inside its own callback.
    std::unique_ptr<StreamChannel> m_retired;
    QTimer m_reconnectTimer;
    QUrl m_url;
    quint64 m_generation = 0;
    bool m_disposed = false;
};

} // namespace vantorel
