/*
 * Holds the state behind the strategy signals panel and turns every load, filter change and card
 * toggle into one changed() signal. A load stores its answer in m_response, rederive() combines
 * that with m_filter into m_derived, and listeners then read the result through the getters.
 * Filter choices all run through updateStrategyFilter(), which also informs the host. m_closed
 * silences late answers and deferred host calls, so it has to be set before the owner goes away.
 */
#include "panels/trends/strategic/strategic_opportunity_controller.h"

#include <QPointer>

#include "dashboard/selection/linked_coin_controller.h"
#include "foundation/debug_log.h"
#include "foundation/navigation/after_frame.h"
#include "foundation/net/api_error.h"
#include "foundation/session/session_store.h"
#include "panels/trends/strategic/strategy_signal_requests.h"

using namespace Qt::StringLiterals;

namespace vantorel {

StrategicOpportunityController::StrategicOpportunityController(Services services, StrategicOpportunityHost host,
                                                               QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_host(std::move(host))
    , m_filter(m_host.filter)
{
    // Deriving without a response gives listeners a valid m_derived before the first load, and
    // lifts the revision from 0 to 1.
    rederive();
}

void StrategicOpportunityController::start()
{
    if (m_started)
        return;
    m_started = true;
    setStrategySignalsLoading(true);
    reportTab();
    // QCoro starts the coroutine at once and lets it run on after the task object is dropped, so
    // the local needs no keeping.
    QCoro::Task<> load = loadStrategySignals();
}

void StrategicOpportunityController::setHost(StrategicOpportunityHost host)
{
    // The old counter must be read before the move replaces m_host; only a different value after
    // start() triggers a reload.
    const int previous = m_host.reloadCounter;
    // A record given after creation is not read: the panel's own choices stand.
    m_host = std::move(host);
    Q_EMIT changed();
    if (m_started && m_host.reloadCounter != previous)
        QCoro::Task<> load = loadStrategySignals();
}

QCoro::Task<> StrategicOpportunityController::loadStrategySignals()
{
    if (m_closed)
        co_return;
    // The controller may be destroyed while the request is awaited, so members are touched after
    // it only once self has been checked.
    QPointer self(this);
    setStrategySignalsLoading(true);
    const std::optional<QString> token = m_services.session ? m_services.session->token() : std::nullopt;
    if (!token || token->isEmpty()) {
        // Without a token nothing is requested and m_error stays as it was.
        setStrategySignalsLoading(false);
        co_return;
    }
    QString failure;
    try {
        QCoro::Task<QJsonObject> fetch = fetchStrategySignals(m_services.api, *token);
        QJsonObject answer = co_await std::move(fetch);
        if (self)
            takeResponse(std::move(answer));
    } catch (const std::exception &error) {
        failure = failureText(error);
    } catch (...) {
        failure = u"Unknown failure"_s;
    }
    // The failure is handled outside the catch blocks. An earlier response is kept, so m_error can
    // be true beside usable data.
    if (!failure.isNull()) {
        debugLog(u"Error loading strategy signals: "_s + failure);
        if (self && !m_closed) {
            m_error = true;
            Q_EMIT changed();
        }
    }
    if (self && !m_closed)
        setStrategySignalsLoading(false);
}

void StrategicOpportunityController::takeResponse(QJsonObject response)
{
    if (m_closed)
        return;
    m_response = std::move(response);
    m_error = false;
    rederive();
    Q_EMIT changed();
}

void StrategicOpportunityController::setStrategySignalsLoading(bool on)
{
    if (m_closed)
        return;
    m_loading = on;
    Q_EMIT changed();
    // The host hears of the state only after the frame, not from inside the current call, so
    // closing is checked again when the callback runs.
    runAfterFrame(this, [this, on] {
        if (!m_closed && m_host.onRefreshingChanged)
            m_host.onRefreshingChanged(on);
    });
}

void StrategicOpportunityController::rederive()
{
    m_derived = deriveStrategySignals(m_response, m_filter);
    ++m_revision;
}

void StrategicOpportunityController::reportTab()
{
    if (!m_host.guideFocus)
        return;
    runAfterFrame(this, [this] {
        // The category is read when the callback runs, so several quick tab changes report the
        // latest one.
        const QString name = strategySignalCategoryName(m_filter.category);
        if (!m_closed && m_host.guideFocus && m_host.guideFocus->value() != name)
            m_host.guideFocus->set(name);
    });
}

void StrategicOpportunityController::updateStrategyFilter(const std::function<void(StrategySignalFilter &)> &change)
{
    change(m_filter);
    // Deriving comes before changed() so that listeners never see the new filter beside the old
    // signals.
    rederive();
    Q_EMIT changed();
    reportTab();
    if (m_host.onFilterChanged)
        m_host.onFilterChanged(m_filter);
}

void StrategicOpportunityController::chooseSummary(const QString &value)
{
    const StrategySignalFilter next = applySummaryFilter(m_filter, value, m_derived);
    updateStrategyFilter([&next](StrategySignalFilter &filter) { filter = next; });
}

void StrategicOpportunityController::chooseCategory(StrategySignalCategory category)
{
    updateStrategyFilter([category](StrategySignalFilter &filter) { filter.category = category; });
}

void StrategicOpportunityController::chooseSymbol(const QString &symbol)
{
    // An empty symbol means no restriction and is stored as "ALL", which never reaches the linked
    // coin.
    const QString chosen = symbol.isEmpty() ? u"ALL"_s : symbol;
    updateStrategyFilter([&chosen](StrategySignalFilter &filter) { filter.symbol = chosen; });
    if (chosen == u"ALL")
        return;
    if (m_services.pickCoin)
        m_services.pickCoin(chosen);
    else
        LinkedCoinController::instance().pickCoin(chosen);
}

void StrategicOpportunityController::chooseSort(StrategySignalSort sort)
{
    updateStrategyFilter([sort](StrategySignalFilter &filter) { filter.sort = sort; });
}

void StrategicOpportunityController::chooseMinimumStrength(int strength)
{
    updateStrategyFilter([strength](StrategySignalFilter &filter) { filter.minimumStrength = strength; });
}

void StrategicOpportunityController::toggleExpanded(const QString &key)
{
    // QSet::remove returns false for an absent key, which is then inserted. The revision must rise
    // too, since the panel skips its cards otherwise.
    if (!m_expanded.remove(key))
        m_expanded.insert(key);
    ++m_revision;
    Q_EMIT changed();
}

void StrategicOpportunityController::toggleLegend()
{
    // With a host callback the flag belongs to the host: m_ownLegend stays untouched and no
    // changed() is emitted here.
    if (m_host.onToggleLegend) {
        m_host.onToggleLegend();
        return;
    }
    m_ownLegend = !m_ownLegend;
    Q_EMIT changed();
}

} // namespace vantorel
