#include "chart/market/agg_trade_stream.h"

#include <QNetworkAccessManager>

#include "chart/market/agg_trade_urls.h"
#include "chart/market/exchange_get.h"
#include "chart/market/exchange_request_limiter.h"

using namespace std::chrono_literals;

namespace vantorel {

AggTradeStream::AggTradeStream(QObject *parent)
    : AggTradeStream(Seams{}, parent)
{
}

AggTradeStream::AggTradeStream(Seams seams, QObject *parent)
    : QObject(parent)
    , m_connect(seams.connect ? std::move(seams.connect) : StreamConnect(&connectWebSocket))
    , m_historyGet(std::move(seams.historyGet))
    , m_restBase(std::move(seams.restBase))
    , m_limiter(seams.limiter ? *seams.limiter : ExchangeRequestLimiter::shared())
    , m_backoff(2s, 60s, seams.clock, std::move(seams.random))
{
    if (!m_historyGet)
        m_ownClient = std::make_unique<QNetworkAccessManager>();
    m_reconnectTimer.setSingleShot(true);
    m_idleTimer.setSingleShot(true);
    connect(&m_reconnectTimer, &QTimer::timeout, this, &AggTradeStream::onReconnectDue);
    connect(&m_idleTimer, &QTimer::timeout, this, &AggTradeStream::onIdleTimeout);
}

AggTradeStream::~AggTradeStream()
{
    dispose();
}

void AggTradeStream::start(const QString &coin)
{
    if (m_disposed)
        return;
    ++m_generation;
    m_backoff.reset();
    m_reconnectTimer.stop();
    closeChannel();
    m_url = aggTradeStreamUrl(coin);
    if (m_url.isEmpty()) {
        // Never put a symbol that is not plain into an address.
        setReadiness(Readiness::Failed);
        Q_EMIT streamError();
        return;
    }
    connectStream();
}

void AggTradeStream::stop()
{
    ++m_generation;
    m_reconnectTimer.stop();
    m_idleTimer.stop();
    closeChannel();
}

void AggTradeStream::dispose()
{
    if (m_disposed)
        return;
    stop();
    m_disposed = true;
    m_url.clear();
    closeExchangeClient(std::move(m_ownClient));
}

std::chrono::milliseconds AggTradeStream::reconnectDelay() const
{
    return std::chrono::milliseconds(m_reconnectTimer.isActive() ? m_reconnectTimer.interval() : 0);
}

void AggTradeStream::onReconnectDue()
{
    m_reconnectTimer.stop();
    if (m_disposed || m_url.isEmpty())
        return;
    closeChannel();
    connectStream();
}

void AggTradeStream::onIdleTimeout()
{
    m_idleTimer.stop();
    if (m_disposed || !m_channel)
        return;
    // A stream of every trade is never quiet for long: the connection is stuck.
    closeChannel();
    scheduleReconnect();
}

void AggTradeStream::connectStream()
{
    StreamChannel::Handlers handlers = generationHandlers(this, m_generation, &AggTradeStream::onOpened,
                                                          &AggTradeStream::onMessage, &AggTradeStream::onError,
                                                          &AggTradeStream::onEnded);
    setReadiness(Readiness::Pending);
    m_channel = m_connect(m_url, std::move(handlers));
    armIdleWatch();
}

void AggTradeStream::closeChannel()
{
    if (!m_channel)
        return;
    m_channel->close();
    // Closed channels call nothing more, so only the previous retired one is safe to free now.
    m_retired = std::move(m_channel);
}

void AggTradeStream::setReadiness(Readiness readiness)
{
    if (readiness == m_readiness)
        return;
    m_readiness = readiness;
    Q_EMIT readinessChanged();
}

void AggTradeStream::armIdleWatch()
{
    m_idleTimer.stop();
    m_idleTimer.start(kIdleTimeout);
}

void AggTradeStream::scheduleReconnect()
{
    m_reconnectTimer.stop();
    m_reconnectTimer.start(m_backoff.nextDelay());
}

void AggTradeStream::onOpened(quint64 generation)
{
    if (!isCurrent(generation))
        return;
    m_backoff.markConnected();
    setReadiness(Readiness::Ready);
}

void AggTradeStream::onMessage(quint64 generation, const QByteArray &message)
{
    if (!isCurrent(generation))
        return;
    armIdleWatch();
    if (const std::optional<AggTrade> trade = parseAggTrade(message, true))
        Q_EMIT tradeReceived(*trade);
}

void AggTradeStream::onError(quint64 generation)
{
    if (isCurrent(generation))
        Q_EMIT streamError();
}

void AggTradeStream::onEnded(quint64 generation)
{
    if (!isCurrent(generation) || !m_channel)
        return;
    if (m_readiness == Readiness::Pending)
        setReadiness(Readiness::Failed);
    closeChannel();
    m_idleTimer.stop();
    scheduleReconnect();
}

} // namespace vantorel
