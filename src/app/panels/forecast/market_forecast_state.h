#pragma once

#include <functional>
#include <optional>

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include "foundation/net/api_client.h"
#include "panels/forecast/cards/forecast_expansion_state.h"
#include "panels/forecast/forecast_view_state.h"

namespace vantorel {

class ActivityTracker;
class SessionStore;

// One forecast request as the state sends it; no view means the summary.
struct ForecastFetch
{
    QString token;
    ApiQuery query;
    int page = 1;
    int pageSize = 10;
    std::optional<QString> view;
};

// The Market Forecast panel's state: the view (tab, filters, pages), the last applied answer and
// the loads. Only the answer of the newest request is applied; changed() is the rebuild.
class MarketForecastState final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MarketForecastState)
public:
    struct Inputs
    {
        SessionStore *session = nullptr;
        ActivityTracker *activity = nullptr; // none: never idle
        // none: the backend through ApiClient
        std::function<QCoro::Task<QJsonObject>(ForecastFetch)> fetch;
        // Whether the panel is on screen; none: always.
        std::function<bool()> visible;
        // Runs a step after the current frame; none: runAfterFrame.
        std::function<void(std::function<void()>)> afterFrame;
    };

    explicit MarketForecastState(Inputs inputs, QObject *parent = nullptr);
    ~MarketForecastState() override;

    // Reads the session, takes the initial view, loads and starts the 60 s timer.
    void initForecastPanel(const ForecastViewState &initial, int reloadCounter = 0);
    // Cancels the timer and drops any answer in flight; nothing loads afterwards.
    void disposeForecastPanel();
    bool disposed() const { return m_disposed; }

    QCoro::Task<> loadMarketForecast(bool force = false);
    // Runs the change; pages back to 1 unless told not to; reloads (forced) when the answer is
    // server-paged or none is held, otherwise the rows held are filtered again.
    void applyForecastFilterChange(const std::function<void(ForecastViewState &)> &change, bool resetPages = true);
    void onForecastRefreshTick();
    void onForecastSessionChanged();
    void onForecastInputsChanged(int reloadCounter);
    ForecastViewState snapshotForecastView() const { return m_view; }

    const ForecastViewState &view() const { return m_view; }
    const std::optional<QJsonObject> &response() const { return m_response; }
    const QJsonObject &facets() const { return m_facets; }
    const QList<int> &offeredHorizons() const { return m_offeredHorizons; }
    bool loading() const { return m_loading; }
    bool failed() const { return m_failed; }
    bool staff() const { return m_staff; }
    bool hasToken() const { return m_token.has_value(); }
    int requestCounter() const { return m_requestCounter; }
    const QTimer &refreshTimer() const { return m_refreshTimer; }
    // Counts the answers applied, so a rebuild can tell a new answer from the one it drew.
    int responseGeneration() const { return m_responseGeneration; }
    // The tiles' open states of this page (the full-screen copy has a state, and a store, of its own).
    ForecastPageStore &pageStore() { return m_pageStore; }
    // The session's zone, normalised ("UTC" without one).
    QString timeZoneName() const;
    // The response's "pagination" object, empty when it has none.
    QJsonObject forecastPagination() const;
    bool isServerPaged() const { return !forecastPagination().isEmpty(); }

Q_SIGNALS:
    void changed();
    // A filter, tab or page change: the card list goes back to its top.
    void scrollToTop();

private:
    QCoro::Task<QJsonObject> send(ForecastFetch fetch) const;
    void readSession(std::optional<QString> &token, bool &staff) const;

    Inputs m_inputs;
    std::optional<QJsonObject> m_response;
    QJsonObject m_facets;
    QTimer m_refreshTimer;
    bool m_loading = false;
    bool m_failed = false;
    std::optional<QString> m_token;
    bool m_staff = false;
    ForecastViewState m_view = kDefaultForecastViewState;
    QList<int> m_offeredHorizons{30, 60, 240};
    int m_requestCounter = 0;
    int m_responseGeneration = 0;
    ForecastPageStore m_pageStore;
    int m_reloadCounter = 0;
    bool m_reloadAfter = false;
    bool m_started = false;
    bool m_disposed = false;
    ApiClient m_api;
};

} // namespace vantorel
