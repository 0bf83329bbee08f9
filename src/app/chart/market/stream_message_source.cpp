#include "chart/market/stream_message_source.h"

#include "foundation/debug_log.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace vantorel {

StreamMessageSource::StreamMessageSource(StreamConnect connect, Options options, QObject *parent)
    : QObject(parent)
    , m_connect(connect ? std::move(connect) : StreamConnect(&connectWebSocket))
    , m_options(std::move(options))
    , m_backoff(2s, 60s, m_options.clock, m_options.random)
{
    if (!m_options.clock)
        m_options.clock = &Clock::now;
    m_windowStart = m_options.clock();
    m_reconnectTimer.setSingleShot(true);
    m_idleTimer.setSingleShot(true);
    m_batchTimer.setSingleShot(true);
    m_batchTimer.setInterval(kBatchInterval);
    QObject::connect(&m_reconnectTimer, &QTimer::timeout, this, &StreamMessageSource::onReconnectDue);
    QObject::connect(&m_idleTimer, &QTimer::timeout, this, &StreamMessageSource::onIdleTimeout);
    QObject::connect(&m_batchTimer, &QTimer::timeout, this, &StreamMessageSource::onBatchDue);
}

StreamMessageSource::~StreamMessageSource()
{
    stop();
}

void StreamMessageSource::start(const QUrl &url)
{
    if (m_disposed)
        return;
    ++m_generation;
    m_backoff.reset();
    m_reconnectTimer.stop();
    closeChannel();
    clearBatches();
    m_url = url;
    if (m_url.isEmpty())
        Q_EMIT streamError();
    else
        connectStream();
}

void StreamMessageSource::stop()
{
    ++m_generation;
    m_reconnectTimer.stop();
    m_idleTimer.stop();
    closeChannel();
    clearBatches();
    m_url.clear();
}

void StreamMessageSource::dispose()
{
    stop();
    m_disposed = true;
}

std::chrono::milliseconds StreamMessageSource::reconnectDelay() const
{
    return std::chrono::milliseconds(m_reconnectTimer.isActive() ? m_reconnectTimer.interval() : 0);
}

void StreamMessageSource::batchDone(quint64 generation)
{
    if (m_inFlight != generation)
        return;
    m_inFlight.reset();
    if (!m_pending.isEmpty() && !m_batchTimer.isActive())
        m_batchTimer.start();
}

void StreamMessageSource::onReconnectDue()
{
    m_reconnectTimer.stop();
    if (m_url.isEmpty() || m_disposed)
        return;
    closeChannel();
    connectStream();
}

void StreamMessageSource::onIdleTimeout()
{
    m_idleTimer.stop();
    if (!m_channel)
        return;
    // A stream of every trade is never quiet for long: the connection is stuck.
    closeChannel();
    scheduleReconnect();
}

void StreamMessageSource::onBatchDue()
{
    m_batchTimer.stop();
    rollRateWindow();
    // The watchdog is re-armed at most once a second rather than for every message of a flood.
    if (m_heardSinceBatch && m_channel && m_options.idleTimeout > 0ms
        && m_idleTimer.remainingTimeAsDuration() < m_options.idleTimeout - 1s)
        armIdleWatch();
    m_heardSinceBatch = false;
    if (m_inFlight || m_pending.isEmpty())
        return;
    m_inFlight = m_generation;
    const QList<QByteArray> batch = std::exchange(m_pending, {});
    // A busy stream sends about as much each time: no growing the list message by message.
    m_pending.reserve(batch.size());
    Q_EMIT batchReady(batch, m_generation);
}

void StreamMessageSource::connectStream()
{
    StreamChannel::Handlers handlers = generationHandlers(this, m_generation, &StreamMessageSource::onOpened,
                                                          &StreamMessageSource::onMessage,
                                                          &StreamMessageSource::onError, &StreamMessageSource::onEnded);
    Q_EMIT connecting();
    m_channel = m_connect(m_url, std::move(handlers));
    if (m_options.idleTimeout > 0ms)
        armIdleWatch();
}

void StreamMessageSource::closeChannel()
{
    if (!m_channel)
        return;
    m_channel->close();
    // Closed channels call nothing more, so only the previous retired one is safe to free now.
    m_retired = std::move(m_channel);
}

void StreamMessageSource::clearBatches()
{
    m_pending.clear();
    m_inFlight.reset();
    m_batchTimer.stop();
    m_heardSinceBatch = false;
}

void StreamMessageSource::scheduleReconnect()
{
    m_reconnectTimer.stop();
    m_reconnectTimer.start(m_backoff.nextDelay());
}

void StreamMessageSource::armIdleWatch()
{
    m_idleTimer.stop();
    m_idleTimer.start(m_options.idleTimeout);
}

void StreamMessageSource::rollRateWindow()
{
    const QDateTime now = m_options.clock();
    if (m_windowStart.msecsTo(now) < 1000)
        return;
    m_windowStart = now;
    m_windowCount = 0;
    if (m_windowDropped == 0)
        return;
    const quint64 dropped = std::exchange(m_windowDropped, 0);
    debugLog(u"Stream "_s + m_url.path() + u" dropped "_s + QString::number(dropped)
             + u" messages beyond the rate limit"_s);
    Q_EMIT messagesDropped(dropped);
}

void StreamMessageSource::onOpened(quint64 generation)
{
    if (!isCurrent(generation))
        return;
    m_backoff.markConnected();
    Q_EMIT opened();
}

void StreamMessageSource::onMessage(quint64 generation, const QByteArray &message)
{
    if (!isCurrent(generation))
        return;
    m_heardSinceBatch = true;
    // The clock is read only at the limit: a new second may have begun since the last batch.
    if (m_windowCount >= m_options.maxMessagesPerSecond)
        rollRateWindow();
    if (m_windowCount >= m_options.maxMessagesPerSecond || m_pending.size() >= m_options.maxMessagesPerSecond) {
        ++m_dropped;
        ++m_windowDropped;
    } else {
        ++m_windowCount;
        m_pending.append(message);
    }
    if (!m_batchTimer.isActive())
        m_batchTimer.start();
}

void StreamMessageSource::onError(quint64 generation)
{
    if (isCurrent(generation))
        Q_EMIT streamError();
}

void StreamMessageSource::onEnded(quint64 generation)
{
    if (!isCurrent(generation) || !m_channel)
        return;
    m_idleTimer.stop();
    closeChannel();
    Q_EMIT ended();
    scheduleReconnect();
}

} // namespace vantorel
