#pragma once

#include <chrono>
#include <memory>
#include <optional>

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>

#include "chart/market/reconnect_backoff.h"
#include "chart/market/stream_channel.h"

namespace vantorel {

// One exchange stream kept open: the connection, its reconnects with a jittered back-off and an
// optional silence watchdog. Messages are not handled one by one on this thread: they are
// gathered and handed on as one batch every tenth of a second at most, while the owner decodes
// the previous one elsewhere; past a sane rate they are counted and dropped, so nothing queues without bound.
// Every connection and timer carries the generation it was made for, so nothing of an earlier
// connection acts after a restart or a stop.
class StreamMessageSource final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StreamMessageSource)

public:
    struct Options
    {
        // Zero: no watchdog, only the end of a connection reconnects.
        std::chrono::milliseconds idleTimeout{0};
        int maxMessagesPerSecond = kMaxMessagesPerSecond;
        Clock::Source clock = &Clock::now;
        ReconnectBackoff::RandomSource random;
    };

    StreamMessageSource(StreamConnect connect, Options options, QObject *parent = nullptr);
    ~StreamMessageSource() override;

    // Follows the address, replacing any current connection and restarting the back-off. An
    // empty address (a symbol that is not plain) opens nothing and reports a stream error.
    void start(const QUrl &url);
    void stop();
    // Stops for good: later starts open nothing.
    void dispose();
    bool isDisposed() const { return m_disposed; }

    bool isConnected() const { return m_channel != nullptr; }
    bool reconnectPending() const { return m_reconnectTimer.isActive(); }
    bool idleWatchArmed() const { return m_idleTimer.isActive(); }
    std::chrono::milliseconds reconnectDelay() const;
    quint64 generation() const { return m_generation; }
    // Messages dropped for the rate since this source was made.
    quint64 droppedMessages() const { return m_dropped; }

    // The owner is done with the batch of that generation; the next may follow.
    void batchDone(quint64 generation);

    // Timer callbacks; tests call them instead of waiting.
    void onReconnectDue();
    void onIdleTimeout();
    void onBatchDue();

    // The exchange sends a few thousand events a second on its busiest symbols.
    static constexpr int kMaxMessagesPerSecond = 10'000;
    // Longer than a display frame: the feeds' panels redraw once a second at most, and each batch
    // costs this thread a wake-up or two whatever its size.
    static constexpr std::chrono::milliseconds kBatchInterval{100};

Q_SIGNALS:
    void connecting();
    void opened();
    void streamError();
    // The connection ended; a reconnect is scheduled.
    void ended();
    // Messages of the current connection, oldest first; answer with batchDone.
    void batchReady(const QList<QByteArray> &messages, quint64 generation);
    // Once a second at most while messages are being dropped.
    void messagesDropped(quint64 count);

private:
    void connectStream();
    void closeChannel();
    void scheduleReconnect();
    void armIdleWatch();
    void clearBatches();
    void rollRateWindow();
    void onOpened(quint64 generation);
    void onMessage(quint64 generation, const QByteArray &message);
    void onError(quint64 generation);
    void onEnded(quint64 generation);
    bool isCurrent(quint64 generation) const { return generation == m_generation; }

    StreamConnect m_connect;
    Options m_options;
    ReconnectBackoff m_backoff;
    std::unique_ptr<StreamChannel> m_channel;
    // The last closed channel, kept a while: it may still be inside its own callback.
    std::unique_ptr<StreamChannel> m_retired;
    QTimer m_reconnectTimer;
    QTimer m_idleTimer;
    QTimer m_batchTimer;
    QUrl m_url;
    QList<QByteArray> m_pending;
    std::optional<quint64> m_inFlight; // generation of the batch the owner is decoding
    QDateTime m_windowStart; // read once a batch, and per message only at the limit
    int m_windowCount = 0;
    quint64 m_windowDropped = 0;
    quint64 m_dropped = 0;
    quint64 m_generation = 0;
    bool m_heardSinceBatch = false;
    bool m_disposed = false;
};

// Decodes a batch of the source on a worker thread of the global pool and hands the result to the
// owner's method on this thread, while the owner lives and the batch's generation is still the
// source's. Tells the source the batch is done either way, so the next one may follow. One posted
// call back per batch: no future or watcher, whose upkeep would cost this thread more than the
// batch itself.
template <class Result, class Owner>
void decodeStreamBatch(StreamMessageSource &source, Owner *owner, const QList<QByteArray> &messages,
                       quint64 generation, Result (*decode)(const QList<QByteArray> &),
                       void (Owner::*deliver)(const Result &))
{
    const QPointer<Owner> self(owner);
    const QPointer<StreamMessageSource> from(&source);
    QThreadPool::globalInstance()->start([self, from, messages, generation, decode, deliver] {
        auto result = std::make_shared<const Result>(decode(messages));
        // The application object outlives every source; the pointers are read on its thread only.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, from, generation, deliver, result] {
                if (!self || !from)
                    return;
                from->batchDone(generation);
                if (generation == from->generation())
                    (self.data()->*deliver)(*result);
            },
            Qt::QueuedConnection);
    });
}

// Every batch of the source, decoded and delivered as decodeStreamBatch does.
template <class Result, class Owner>
void decodeStreamBatches(StreamMessageSource &source, Owner *owner, Result (*decode)(const QList<QByteArray> &),
                         void (Owner::*deliver)(const Result &))
{
    QObject::connect(&source, &StreamMessageSource::batchReady, owner,
                     [&source, owner, decode, deliver](const QList<QByteArray> &messages, quint64 generation) {
                         decodeStreamBatch(source, owner, messages, generation, decode, deliver);
                     });
}

} // namespace vantorel
