#pragma once

#include <functional>
#include <optional>

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QSet>
#include <QString>

#include "foundation/net/api_client.h"
#include "foundation/observable.h"
#include "panels/trends/strategic/strategy_signal_rules.h"
#include "panels/trends/strategy_signal_filter.h"

namespace vantorel {

class SessionStore;

// What the host hands the panel; the workspace card gives all of it, full screen only the
// counter and the filter.
struct StrategicOpportunityHost
{
    int reloadCounter = 0;
    std::function<void(bool)> onRefreshingChanged;
    StrategySignalFilter filter;
    std::function<void(const StrategySignalFilter &)> onFilterChanged;
    Observable<QString> *guideFocus = nullptr;
    std::optional<bool> showLegend; // none: the panel keeps its own flag
    std::function<void()> onToggleLegend;
};

// The panel's response, filter, expanded cards and loads. Loads overlap freely: the request has
// no parameters, so whichever answer lands last is as good as any.
class StrategicOpportunityController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StrategicOpportunityController)
public:
    struct Services
    {
        SessionStore *session = nullptr;
        ApiClient api;
        // LinkedCoinController's pickCoin; none: the process's controller.
        std::function<void(const QString &)> pickCoin;
    };

    StrategicOpportunityController(Services services, StrategicOpportunityHost host, QObject *parent = nullptr);

    // Loading on and the first load.
    void start();
    // The panel is going: later answers change nothing and reach no host.
    void close() { m_closed = true; }
    void setHost(StrategicOpportunityHost host);
    QCoro::Task<> loadStrategySignals();
    // What a good load does with its answer: stores it, clears the error and redraws.
    void takeResponse(QJsonObject response);

    const std::optional<QJsonObject> &response() const { return m_response; }
    bool loading() const { return m_loading; }
    bool error() const { return m_error; }
    const StrategySignalFilter &filter() const { return m_filter; }
    const StrategySignalsDerived &derived() const { return m_derived; }
    const QSet<QString> &expandedKeys() const { return m_expanded; }
    bool legendVisible() const { return m_host.showLegend.value_or(m_ownLegend); }
    bool hostGivesLegend() const { return m_host.showLegend.has_value(); }
    // Rises whenever the cards must be rebuilt: a new response, filter or expanded set.
    int revision() const { return m_revision; }

    void updateStrategyFilter(const std::function<void(StrategySignalFilter &)> &change);
    void chooseSummary(const QString &value);
    void chooseCategory(StrategySignalCategory category);
    void chooseSymbol(const QString &symbol);
    void chooseSort(StrategySignalSort sort);
    void chooseMinimumStrength(int strength);
    void toggleExpanded(const QString &key);
    void toggleLegend();

Q_SIGNALS:
    void changed();

private:
    void setStrategySignalsLoading(bool on);
    void rederive();
    void reportTab();

    Services m_services;
    StrategicOpportunityHost m_host;
    std::optional<QJsonObject> m_response;
    bool m_loading = false;
    bool m_error = false;
    StrategySignalFilter m_filter;
    StrategySignalsDerived m_derived;
    QSet<QString> m_expanded;
    bool m_ownLegend = true;
    bool m_closed = false;
    bool m_started = false;
    int m_revision = 0;
};

} // namespace vantorel
