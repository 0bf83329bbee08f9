/*
 * Keeps one stream connected by steering a StreamReceiver that may live on another thread. Calls
 * to the receiver go through onReceiver, and its signals come back to the slots here, possibly
 * late. Two counters sort out what is stale: m_generation changes with every start or stop and
 * marks batches, while m_connection changes with every open and close and marks connection events.
 * A lost or silent connection is closed and then retried after the back-off's delay, until stop()
 * clears the address.
 */
#include "chart/market/stream_message_source.h"

#include "foundation/debug_log.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace vantorel {

StreamMessageSource::StreamMessageSource(StreamConnector connector, Options options, QObject *parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_backoff(2s, 60s, m_options.clock, m_options.random)
{
    // The back-off was built from these options already and puts in its own default for an empty
    // clock; the receiver below calls the clock in its constructor, so it must be set by now.
    if (!m_options.clock)
        m_options.clock = &Clock::now;
    if (!connector.open)
        connector = StreamConnector(&connectWebSocket);
    // Freed on its own thread, after whatever was already queued for it.
    m_receiver = std::shared_ptr<StreamReceiver>(
        new StreamReceiver(std::move(connector.open), m_options.maxMessagesPerSecond, m_options.clock, kBatchInterval),
        [](StreamReceiver *receiver) { receiver->deleteLater(); });
    // From here on the receiver is reached through queued calls, and its signals are queued to
    // this thread as well.
    if (connector.thread && connector.thread != thread())
        m_receiver->moveToThread(connector.thread);
    m_reconnectTimer.setSingleShot(true);
    m_idleTimer.setSingleShot(true);
    QObject::connect(&m_reconnectTimer, &QTimer::timeout, this, &StreamMessageSource::onReconnectDue);
    QObject::connect(&m_idleTimer, &QTimer::timeout, this, &StreamMessageSource::onIdleTimeout);
    StreamReceiver *receiver = m_receiver.get();
    QObject::connect(receiver, &StreamReceiver::opened, this, &StreamMessageSource::onOpened);
    QObject::connect(receiver, &StreamReceiver::heard, this, &StreamMessageSource::onHeard);
    QObject::connect(receiver, &StreamReceiver::error, this, &StreamMessageSource::onError);
    QObject::connect(receiver, &StreamReceiver::ended, this, &StreamMessageSource::onEnded);
    QObject::connect(receiver, &StreamReceiver::batchReady, this, &StreamMessageSource::batchReady);
    QObject::connect(receiver, &StreamReceiver::messagesDropped, this, &StreamMessageSource::onDropped);
}

StreamMessageSource::~StreamMessageSource()
{
    // The close and reset go to the receiver before its deleter posts the deletion, so it handles
    // them first.
    stop();
}

void StreamMessageSource::start(const QUrl &url)
{
    if (m_disposed)
        return;
    // Raised before clearBatches(), which passes the new number on; a batchDone() for the old
    // generation then no longer matches.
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
    // This is the full interval chosen for the pending reconnect, not the time left.
    return std::chrono::milliseconds(m_reconnectTimer.isActive() ? m_reconnectTimer.interval() : 0);
}

void StreamMessageSource::setBatchHandler(BatchHandler handler)
{
    // The handler is swapped on the receiver's own thread, where it is also called, so it needs no
    // lock.
    onReceiver([receiver = m_receiver.get(), handler = std::move(handler)]() mutable {
        receiver->setBatchHandler(std::move(handler));
    });
}

void StreamMessageSource::batchDone(quint64 generation)
{
    onReceiver([receiver = m_receiver.get(), generation] { receiver->batchDone(generation); });
}

void StreamMessageSource::onReconnectDue()
{
    // Stopping matters when this is called directly: the pending timer would otherwise fire and
    // reconnect a second time.
    m_reconnectTimer.stop();
    if (m_url.isEmpty() || m_disposed)
        return;
    closeChannel();
    connectStream();
}

void StreamMessageSource::onIdleTimeout()
{
    m_idleTimer.stop();
    if (!m_connected)
        return;
    // A stream of every trade is never quiet for long: the connection is stuck.
    closeChannel();
    // No ended() goes out on this path; owners next see connecting() when the retry starts.
    scheduleReconnect();
}

void StreamMessageSource::onBatchDue()
{
    onReceiver([receiver = m_receiver.get()] { receiver->onBatchDue(); });
}

void StreamMessageSource::connectStream()
{
    Q_EMIT connecting();
    m_connected = true;
    // The number is taken here, not on the receiver's thread, so isCurrent() already knows the new
    // connection when its first event arrives.
    onReceiver([receiver = m_receiver.get(), url = m_url, connection = ++m_connection] {
        receiver->open(url, connection);
    });
    // The watch starts with the attempt rather than with opened(), so a connection that hangs
    // while opening is given up too.
    if (m_options.idleTimeout > 0ms)
        armIdleWatch();
}

void StreamMessageSource::closeChannel()
{
    // Makes repeated closing harmless: start(), stop() and a due reconnect may all come here with
    // nothing open.
    if (!m_connected)
        return;
    m_connected = false;
    // Whatever that connection still said is of no interest.
    ++m_connection;
    onReceiver([receiver = m_receiver.get()] { receiver->close(); });
}

void StreamMessageSource::clearBatches()
{
    // The receiver forgets its pending messages and the batch in flight, and labels later batches
    // with this generation.
    onReceiver([receiver = m_receiver.get(), generation = m_generation] { receiver->reset(generation); });
}

void StreamMessageSource::scheduleReconnect()
{
    m_reconnectTimer.stop();
    // Each call counts as an attempt, so it must run once per lost connection.
    m_reconnectTimer.start(m_backoff.nextDelay());
}

void StreamMessageSource::armIdleWatch()
{
    m_idleTimer.stop();
    m_idleTimer.start(m_options.idleTimeout);
}

void StreamMessageSource::onOpened(quint64 connection)
{
    if (!isCurrent(connection))
        return;
    // Lets the next nextDelay() judge the uptime; an attempt that never opened leaves no mark, so
    // its waits keep growing.
    m_backoff.markConnected();
    Q_EMIT opened();
}

void StreamMessageSource::onHeard(quint64 connection)
{
    // Any traffic restarts the full idle wait. The receiver reports it about once a second at
    // most, so an idle timeout should be well above that.
    if (isCurrent(connection) && m_connected && m_options.idleTimeout > 0ms)
        armIdleWatch();
}

void StreamMessageSource::onDropped(quint64 count)
{
    // Logged here rather than where it happened: the log belongs to this thread.
    debugLog(u"Stream "_s + m_url.path() + u" dropped "_s + QString::number(count) + u" messages beyond the rate limit"_s);
    Q_EMIT messagesDropped(count);
}

void StreamMessageSource::onError(quint64 connection)
{
    // An error alone neither closes nor retries; that is left to onEnded() or the idle watch.
    if (isCurrent(connection))
        Q_EMIT streamError();
}

void StreamMessageSource::onEnded(quint64 connection)
{
    if (!isCurrent(connection) || !m_connected)
        return;
    m_idleTimer.stop();
    // Closing also moves m_connection on, so a second end reported for the same connection is
    // ignored and cannot schedule another retry.
    closeChannel();
    Q_EMIT ended();
    scheduleReconnect();
}

} // namespace vantorel
