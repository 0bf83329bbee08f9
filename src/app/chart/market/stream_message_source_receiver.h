#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

#include <QByteArray>
#include <QDateTime>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QTimer>
#include <QUrl>

#include "chart/market/stream_channel.h"
#include "foundation/clock.h"

namespace vantorel {

// The receiving side of a message source: the connection itself, the rate cap and the gathering
// into batches. It lives on the thread its channels live on (the stream thread for the platform's
// client), so a flood of messages never reaches the source's thread; what it tells the source
// (opened, error, ended, heard, dropped) goes by signal, queued across threads. Every method is
// called on its own thread.
class StreamReceiver final : public QObject, public std::enable_shared_from_this<StreamReceiver>
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StreamReceiver)

public:
    // Takes a batch on this thread and calls done, from any thread, when the next may follow;
    // what done is given (the batch, and whatever its owner let go meanwhile) is freed on this thread.
    using BatchDone = std::function<void(std::shared_ptr<const void> batch, std::shared_ptr<const void> leftovers)>;
    using BatchHandler = std::function<void(const QList<QByteArray> &, quint64 generation, BatchDone done)>;

    StreamReceiver(StreamConnect open, int maxMessagesPerSecond, Clock::Source clock,
                   std::chrono::milliseconds batchInterval);
    ~StreamReceiver() override;

    // Each connection has its own number, so that nothing of a replaced one is heard of again.
    void open(const QUrl &url, quint64 connection);
    void close();
    // A new generation: whatever waits or is in flight belongs to an earlier one.
    void reset(quint64 generation);
    void setBatchHandler(BatchHandler handler) { m_handler = std::move(handler); }
    void batchDone(quint64 generation);
    void onBatchDue();

    quint64 droppedMessages() const { return m_dropped.load(std::memory_order_relaxed); }

protected:
    bool event(QEvent *event) override;

Q_SIGNALS:
    void opened(quint64 connection);
    void error(quint64 connection);
    void ended(quint64 connection);
    // Messages arrive on this connection; told once a second at most.
    void heard(quint64 connection);
    // Without a batch handler, the batch goes to whoever listens.
    void batchReady(const QList<QByteArray> &messages, quint64 generation);
    void messagesDropped(quint64 count);

private:
    void rollRateWindow();
    void onOpened(quint64 connection);
    void onMessage(quint64 connection, const QByteArray &message);
    void onError(quint64 connection);
    void onEnded(quint64 connection);

    StreamConnect m_open;
    int m_maxPerSecond;
    Clock::Source m_clock;
    BatchHandler m_handler;
    std::unique_ptr<StreamChannel> m_channel;
    // The last closed channel, kept a while: it may still be inside its own callback.
    std::unique_ptr<StreamChannel> m_retired;
    QTimer m_batchTimer{this};
    QList<QByteArray> m_pending;
    std::optional<quint64> m_inFlight; // generation of the batch being decoded
    QDateTime m_windowStart; // read once a batch, and per message only at the limit
    QElapsedTimer m_sinceHeardNote;
    int m_windowCount = 0;
    quint64 m_windowDropped = 0;
    std::atomic<quint64> m_dropped{0};
    quint64 m_generation = 0;
    quint64 m_connection = 0;
    bool m_heardSinceBatch = false;
};

} // namespace vantorel
