#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <type_traits>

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
#include "chart/market/stream_message_source_receiver.h"

namespace vantorel {

// One exchange stream kept open: the connection, its reconnects with a jittered back-off and an
// optional silence watchdog. Messages are not handled one by one on this thread: the connection
// and the gathering live on the connector's thread (the stream thread for the platform's client),
// which hands one batch every tenth of a second at most to be decoded elsewhere, the next when
// that one is done; past a sane rate they are counted and dropped, so nothing queues without
// bound. Every connection and timer carries the generation it was made for, so nothing of an
// earlier connection acts after a restart or a stop.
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
    using BatchHandler = StreamReceiver::BatchHandler;

    StreamMessageSource(StreamConnector connector, Options options, QObject *parent = nullptr);
    ~StreamMessageSource() override;

    // Follows the address, replacing any current connection and restarting the back-off. An
    // empty address (a symbol that is not plain) opens nothing and reports a stream error.
    void start(const QUrl &url);
    void stop();
    // Stops for good: later starts open nothing.
    void dispose();
    bool isDisposed() const { return m_disposed; }

    bool isConnected() const { return m_connected; }
    bool reconnectPending() const { return m_reconnectTimer.isActive(); }
    bool idleWatchArmed() const { return m_idleTimer.isActive(); }
    std::chrono::milliseconds reconnectDelay() const;
    quint64 generation() const { return m_generation; }
    // Messages dropped for the rate since this source was made.
    quint64 droppedMessages() const { return m_receiver->droppedMessages(); }

    // Batches go to the handler on the connector's thread instead of batchReady.
    void setBatchHandler(BatchHandler handler);
    // The owner is done with the batch of that generation; the next may follow.
    void batchDone(quint64 generation);

    // Timer callbacks; tests call them instead of waiting.
    void onReconnectDue();
    void onIdleTimeout();
    void onBatchDue();

    // The exchange sends a few thousand events a second on its busiest symbols.
    static constexpr int kMaxMessagesPerSecond = 10'000;
    // Longer than a display frame: the feeds' panels redraw once a second at most, and each batch
    // costs a wake-up or two whatever its size.
    static constexpr std::chrono::milliseconds kBatchInterval{100};

Q_SIGNALS:
    void connecting();
    void opened();
    void streamError();
    // The connection ended; a reconnect is scheduled.
    void ended();
    // Without a batch handler: messages of the current connection, oldest first; answer with batchDone.
    void batchReady(const QList<QByteArray> &messages, quint64 generation);
    // Once a second at most while messages are being dropped.
    void messagesDropped(quint64 count);

private:
    // Runs on the receiver's thread: at once when that is this one, else queued in order.
    template <typename Call>
    void onReceiver(Call call)
    {
        QMetaObject::invokeMethod(m_receiver.get(), std::move(call));
    }
    void connectStream();
    void closeChannel();
    void scheduleReconnect();
    void armIdleWatch();
    void clearBatches();
    void onOpened(quint64 connection);
    void onHeard(quint64 connection);
    void onDropped(quint64 count);
    void onError(quint64 connection);
    void onEnded(quint64 connection);
    bool isCurrent(quint64 connection) const { return connection == m_connection; }

    Options m_options;
    ReconnectBackoff m_backoff;
    std::shared_ptr<StreamReceiver> m_receiver;
    QTimer m_reconnectTimer;
    QTimer m_idleTimer;
    QUrl m_url;
    quint64 m_generation = 0;
    quint64 m_connection = 0;
    bool m_connected = false;
    bool m_disposed = false;
};

// Decodes every batch of the source on a worker thread of the global pool and hands the result to
// the owner's method on this thread, while the owner lives and the batch's generation is still the
// source's. The batch goes from the connector's thread to the worker without passing through this
// one; one posted call back per batch, the next batch only after it, and no future or watcher,
// whose upkeep would cost this thread more than the batch itself. A method that returns something
// gives what it let go of: that is freed with the batch, on the connector's thread.
template <class Result, class Owner, class Leftovers>
    requires(std::is_void_v<Leftovers> || std::is_same_v<Leftovers, std::shared_ptr<const void>>)
void decodeStreamBatches(StreamMessageSource &source, Owner *owner, Result (*decode)(const QList<QByteArray> &),
                         Leftovers (Owner::*deliver)(const Result &))
{
    const QPointer<Owner> self(owner);
    const QPointer<StreamMessageSource> from(&source);
    source.setBatchHandler([self, from, decode, deliver](const QList<QByteArray> &messages, quint64 generation,
                                                         StreamReceiver::BatchDone done) {
        QThreadPool::globalInstance()->start([self, from, messages, generation, decode, deliver, done] {
            auto result = std::make_shared<const Result>(decode(messages));
            // The application object outlives every source; the pointers are read on its thread only.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, from, generation, deliver, result = std::move(result), done]() mutable {
                    std::shared_ptr<const void> leftovers;
                    if (self && from && generation == from->generation()) {
                        if constexpr (std::is_void_v<Leftovers>)
                            (self.data()->*deliver)(*result);
                        else
                            leftovers = (self.data()->*deliver)(*result);
                    }
                    // Done only once this thread has it: one hand-over at a time, and a slow thread
                    // makes the source drop rather than queue. The batch is freed off this thread.
                    done(std::move(result), std::move(leftovers));
                },
                Qt::QueuedConnection);
        });
    });
}

} // namespace vantorel
