/*
 * Keeps the state the chart's exchange loads share and gives them common steps: queueing after a
 * frame, applying a result, pacing retries. A load queued by runAfterFrame can call back into
 * applyWithRedraw or scheduleDerivativesRetry; when the timer fires, onExchangeRetryTimer clears
 * the pending request keys and redraws, so that the next build asks again. The function hooks may
 * be left empty, except exchange, which is called without a check.
 */
#include "chart/chart_exchange_loads.h"

#include "chart/candles/live_refresh_cooldown.h"

using namespace Qt::StringLiterals;

namespace vantorel {

// The back-off copies hooks.random before m_hooks takes the hooks over, because members are
// initialised in declaration order and exchangeRetryBackoff is declared first.
ChartExchangeLoads::ChartExchangeLoads(Hooks hooks, QObject *parent)
    : QObject(parent)
    , exchangeRetryBackoff(kRetryBase, kRetryMax, &Clock::now, hooks.random)
    , m_hooks(std::move(hooks))
{
    // From here on m_hooks.cooldown is not null, which the cool-down methods rely on.
    if (!m_hooks.cooldown) {
        m_ownCooldown = std::make_unique<LiveRefreshCooldown>();
        m_hooks.cooldown = m_ownCooldown.get();
    }
    exchangeRetryTimer.setSingleShot(true);
    connect(&exchangeRetryTimer, &QTimer::timeout, this, &ChartExchangeLoads::onExchangeRetryTimer);
}

// Defined here, where LiveRefreshCooldown is complete, as unique_ptr needs for deletion.
ChartExchangeLoads::~ChartExchangeLoads() = default;

std::optional<QDateTime> ChartExchangeLoads::exchangeCooldownUntil() const
{
    return m_hooks.cooldown->until();
}

bool ChartExchangeLoads::exchangeCoolingDown() const
{
    return m_hooks.cooldown->isCoolingDown();
}

void ChartExchangeLoads::recordExchangeRateLimit(const ExchangeRateLimitError &limit)
{
    m_hooks.cooldown->recordRateLimit(limit.retryAfter());
}

void ChartExchangeLoads::scheduleDerivativesRetry(bool forMarketStats)
{
    if (!attached())
        return;
    if (forMarketStats)
        marketStatsRetryPending = true;
    else
        orderFlowRetryPending = true;
    // Returning before nextDelay keeps the back-off from growing when both kinds fail while one
    // delay runs.
    if (exchangeRetryTimer.isActive())
        return;
    exchangeRetryTimer.start(static_cast<int>(exchangeRetryBackoff.nextDelay().count()));
}

void ChartExchangeLoads::onExchangeRetryTimer()
{
    exchangeRetryTimer.stop();
    if (!attached())
        return;
    if (marketStatsRetryPending)
        marketStatsRequestKey.reset();
    if (orderFlowRetryPending)
        orderFlowRequestKey.reset();
    // Cleared before the redraw, so a retry scheduled from it is not lost.
    marketStatsRetryPending = false;
    orderFlowRetryPending = false;
    redraw();
}

void ChartExchangeLoads::runAfterFrame(std::function<QCoro::Task<>()> load)
{
    // The load is called only when this runs, so no request goes out if the object is gone or
    // detached by then.
    auto run = [self = QPointer(this), load = std::move(load)] {
        if (!self || !self->attached())
            return;
        // The task runs on by itself; every wait inside it checks the chart again.
        auto task = load();
        Q_UNUSED(task);
    };
    if (m_hooks.afterFrame)
        m_hooks.afterFrame(std::move(run));
    else
        QTimer::singleShot(0, this, std::move(run));
}

bool ChartExchangeLoads::applyWithRedraw(const std::function<void()> &change, const QStringList &droppedResults)
{
    if (!attached())
        return false;
    // The order matters: the redraw must find the new data and no cached result computed from the
    // old.
    change();
    if (m_hooks.dropResult) {
        for (const QString &key : droppedResults)
            m_hooks.dropResult(key);
    }
    redraw();
    return true;
}

bool ChartExchangeLoads::attached() const
{
    return !m_hooks.attached || m_hooks.attached();
}

void ChartExchangeLoads::redraw()
{
    if (m_hooks.redraw && attached())
        m_hooks.redraw();
}

QString ChartExchangeLoads::token() const
{
    return m_hooks.token ? m_hooks.token() : QString();
}

QString ChartExchangeLoads::payloadSymbol() const
{
    return m_hooks.payloadSymbol ? m_hooks.payloadSymbol() : QString();
}

QString ChartExchangeLoads::payloadTimeframe() const
{
    return m_hooks.payloadTimeframe ? m_hooks.payloadTimeframe() : QString();
}

QSet<QString> ChartExchangeLoads::enabledIndicators() const
{
    return m_hooks.enabledIndicators ? m_hooks.enabledIndicators() : QSet<QString>();
}

ExchangeMarketClient &ChartExchangeLoads::exchange() const
{
    return m_hooks.exchange();
}

QString ChartExchangeLoads::forKey(const QString &symbol, const QString &timeframe)
{
    return symbol + u'|' + timeframe;
}

} // namespace vantorel
