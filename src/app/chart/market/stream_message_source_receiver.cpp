#include "chart/market/stream_message_source_receiver.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

namespace vantorel {
namespace {
// A batch's end, owning what is to be freed on the receiver's thread. A queued call would not
// do: the posting thread keeps a reference to the call until it returns, and when the receiver
// is quicker, that reference is the last and the batch is freed where it was meant not to be.
class BatchDoneEvent final : public QEvent
{
public:
    BatchDoneEvent(quint64 generation, std::shared_ptr<const void> batch, std::shared_ptr<const void> leftovers)
        : QEvent(type())
        , generation(generation)
        , batch(std::move(batch))
        , leftovers(std::move(leftovers))
    {
    }
    static Type type()
    {
        static const int registered = registerEventType();
        return Type(registered);
    }

    const quint64 generation;
    const std::shared_ptr<const void> batch;
    const std::shared_ptr<const void> leftovers;
};
} // namespace

StreamReceiver::StreamReceiver(StreamConnect open, int maxMessagesPerSecond, Clock::Source clock,
                               std::chrono::milliseconds batchInterval)
    : m_open(std::move(open))
    , m_maxPerSecond(maxMessagesPerSecond)
    , m_clock(std::move(clock))
{
    m_windowStart = m_clock();
    m_batchTimer.setSingleShot(true);
    m_batchTimer.setInterval(batchInterval);
    connect(&m_batchTimer, &QTimer::timeout, this, &StreamReceiver::onBatchDue);
}

StreamReceiver::~StreamReceiver()
{
    close();
}

void StreamReceiver::open(const QUrl &url, quint64 connection)
{
    m_connection = connection;
    m_channel = m_open(url, generationHandlers(this, connection, &StreamReceiver::onOpened, &StreamReceiver::onMessage,
                                               &StreamReceiver::onError, &StreamReceiver::onEnded));
}

void StreamReceiver::close()
{
    if (!m_channel)
        return;
    m_channel->close();
    // Closed channels call nothing more, so only the previous retired one is safe to free now.
    m_retired = std::move(m_channel);
}

void StreamReceiver::reset(quint64 generation)
{
    m_generation = generation;
    m_pending.clear();
    m_inFlight.reset();
    m_batchTimer.stop();
    m_heardSinceBatch = false;
    m_sinceHeardNote.invalidate();
}

void StreamReceiver::batchDone(quint64 generation)
{
    if (m_inFlight != generation)
        return;
    m_inFlight.reset();
    if (!m_pending.isEmpty() && !m_batchTimer.isActive())
        m_batchTimer.start();
}

void StreamReceiver::onBatchDue()
{
    m_batchTimer.stop();
    rollRateWindow();
    // The source re-arms its watchdog once a second rather than for every message of a flood.
    if (m_heardSinceBatch && (!m_sinceHeardNote.isValid() || m_sinceHeardNote.hasExpired(1000))) {
        m_sinceHeardNote.start();
        Q_EMIT heard(m_connection);
    }
    m_heardSinceBatch = false;
    if (m_inFlight || m_pending.isEmpty())
        return;
    m_inFlight = m_generation;
    const QList<QByteArray> batch = std::exchange(m_pending, {});
    // A busy stream sends about as much each time: no growing the list message by message.
    m_pending.reserve(batch.size());
    if (!m_handler) {
        Q_EMIT batchReady(batch, m_generation);
        return;
    }
    m_handler(batch, m_generation,
              [self = weak_from_this(), generation = m_generation](std::shared_ptr<const void> decoded,
                                                                   std::shared_ptr<const void> leftovers) {
                  const std::shared_ptr<StreamReceiver> receiver = self.lock();
                  if (!receiver)
                      return;
                  if (receiver->thread() == QThread::currentThread())
                      receiver->batchDone(generation);
                  else
                      QCoreApplication::postEvent(receiver.get(),
                                                  new BatchDoneEvent(generation, std::move(decoded), std::move(leftovers)));
              });
}

bool StreamReceiver::event(QEvent *event)
{
    if (event->type() != BatchDoneEvent::type())
        return QObject::event(event);
    batchDone(static_cast<BatchDoneEvent *>(event)->generation);
    return true;
}

void StreamReceiver::rollRateWindow()
{
    const QDateTime now = m_clock();
    if (m_windowStart.msecsTo(now) < 1000)
        return;
    m_windowStart = now;
    m_windowCount = 0;
    if (m_windowDropped == 0)
        return;
    Q_EMIT messagesDropped(std::exchange(m_windowDropped, 0));
}

void StreamReceiver::onOpened(quint64 connection)
{
    if (connection == m_connection)
        Q_EMIT opened(connection);
}

void StreamReceiver::onMessage(quint64 connection, const QByteArray &message)
{
    if (connection != m_connection)
        return;
    m_heardSinceBatch = true;
    // The clock is read only at the limit: a new second may have begun since the last batch.
    if (m_windowCount >= m_maxPerSecond)
        rollRateWindow();
    if (m_windowCount >= m_maxPerSecond || m_pending.size() >= m_maxPerSecond) {
        m_dropped.fetch_add(1, std::memory_order_relaxed);
        ++m_windowDropped;
    } else {
        ++m_windowCount;
        m_pending.append(message);
    }
    if (!m_batchTimer.isActive())
        m_batchTimer.start();
}

void StreamReceiver::onError(quint64 connection)
{
    if (connection == m_connection)
        Q_EMIT error(connection);
}

void StreamReceiver::onEnded(quint64 connection)
{
    if (connection == m_connection)
        Q_EMIT ended(connection);
}

} // namespace vantorel
