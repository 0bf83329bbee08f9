#include "chart/market/liquidation_feed.h"

#include "chart/market/agg_trade_urls.h"
#include "chart/market/exchange_symbol.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace vantorel {

QUrl liquidationStreamUrl(const QString &coin)
{
    const std::optional<QString> symbol = exchangeSymbolOf(coin);
    if (!symbol)
        return {};
    return futuresStreamUrl(symbol->toLower() + u"@forceOrder"_s);
}

LiquidationFeed::LiquidationFeed(StreamConnect connector, Clock::Source clock, ReconnectBackoff::RandomSource random,
                                 QObject *parent)
    : QObject(parent)
    , m_connect(std::move(connector))
    , m_backoff(2s, 60s, std::move(clock), std::move(random))
{
    m_reconnectTimer.setSingleShot(true);
    connect(&m_reconnectTimer, &QTimer::timeout, this, &LiquidationFeed::onReconnectDue);
}

LiquidationFeed::~LiquidationFeed()
{
    dispose();
}

void LiquidationFeed::start(const QString &coin)
{
    if (m_disposed)
        return;
    ++m_generation;
    m_backoff.reset();
    m_reconnectTimer.stop();
    closeChannel();
    m_url = liquidationStreamUrl(coin);
    if (m_url.isEmpty()) {
        Q_EMIT streamError();
        return;
    }
    connectStream();
}

void LiquidationFeed::stop()
{
    ++m_generation;
    m_reconnectTimer.stop();
    closeChannel();
    m_url.clear();
}

void LiquidationFeed::dispose()
{
    if (m_disposed)
        return;
    stop();
    m_disposed = true;
}

std::chrono::milliseconds LiquidationFeed::reconnectDelay() const
{
    return std::chrono::milliseconds(m_reconnectTimer.isActive() ? m_reconnectTimer.interval() : 0);
}

void LiquidationFeed::onReconnectDue()
{
    m_reconnectTimer.stop();
    if (m_disposed || m_url.isEmpty())
        return;
    closeChannel();
    connectStream();
}

void LiquidationFeed::connectStream()
{
    StreamChannel::Handlers handlers = generationHandlers(this, m_generation, &LiquidationFeed::onOpened,
                                                          &LiquidationFeed::onMessage, &LiquidationFeed::onError,
                                                          &LiquidationFeed::onEnded);
    m_channel = m_connect(m_url, std::move(handlers));
}

void LiquidationFeed::closeChannel()
{
    if (!m_channel)
        return;
    m_channel->close();
    // Closed channels call nothing more, so only the previous retired one is safe to free now.
    m_retired = std::move(m_channel);
}

void LiquidationFeed::onOpened(quint64 generation)
{
    if (isCurrent(generation))
        m_backoff.markConnected();
}

void LiquidationFeed::onMessage(quint64 generation, const QByteArray &message)
{
    if (!isCurrent(generation))
        return;
    if (const std::optional<LiquidationEvent> event = parseLiquidationEvent(message))
        Q_EMIT eventReceived(*event);
}

void LiquidationFeed::onError(quint64 generation)
{
    if (isCurrent(generation))
        Q_EMIT streamError();
}

void LiquidationFeed::onEnded(quint64 generation)
{
    if (!isCurrent(generation) || !m_channel)
        return;
    closeChannel();
    m_reconnectTimer.stop();
    m_reconnectTimer.start(m_backoff.nextDelay());
}

} // namespace vantorel
