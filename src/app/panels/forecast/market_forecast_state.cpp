/*
 * Fetches forecast answers and keeps the view settings, the last answer and the loading flags that
 * a listener draws from after changed(). Start, timer ticks, filter changes, session changes and a
 * new reload counter all end in loadMarketForecast, which numbers its requests so that a late
 * answer can be told from the current one. initForecastPanel has to run first, because until it
 * has read a token a load returns at once. After disposeForecastPanel no load starts and no answer
 * is applied.
 */
#include "panels/forecast/market_forecast_state.h"

#include <QPointer>

#include "foundation/navigation/after_frame.h"
#include "foundation/session/activity_tracker.h"
#include "foundation/session/session_store.h"
#include "foundation/values/time_zone_names.h"
#include "panels/forecast/forecast_query.h"
#include "panels/forecast/forecast_requests.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr int kRefreshMs = 60 * 1000;
} // namespace

MarketForecastState::MarketForecastState(Inputs inputs, QObject *parent)
    : QObject(parent)
    , m_inputs(std::move(inputs))
{
    m_refreshTimer.setObjectName(u"forecast-refresh-timer"_s);
    m_refreshTimer.setInterval(kRefreshMs);
    connect(&m_refreshTimer, &QTimer::timeout, this, &MarketForecastState::onForecastRefreshTick);
    if (m_inputs.session)
        connect(m_inputs.session, &SessionStore::changed, this, &MarketForecastState::onForecastSessionChanged);
}

MarketForecastState::~MarketForecastState()
{
    disposeForecastPanel();
}

void MarketForecastState::readSession(std::optional<QString> &token, bool &staff) const
{
    token.reset();
    staff = false;
    if (!m_inputs.session)
        return;
    token = m_inputs.session->token();
    staff = m_inputs.session->isAdmin() || m_inputs.session->isSubadmin();
}

void MarketForecastState::initForecastPanel(const ForecastViewState &initial, int reloadCounter)
{
    // Takes effect once; a second call, or one after disposal, changes nothing.
    if (m_started || m_disposed)
        return;
    m_started = true;
    m_reloadCounter = reloadCounter;
    readSession(m_token, m_staff);
    // Needs m_staff, so the session has to be read before the starting view is clamped.
    m_view = clampedStartView(initial, m_staff);
    // A QCoro task starts running at once and carries on after this local handle is gone, so the
    // coroutine itself has to check that the object still exists.
    QCoro::Task<> load = loadMarketForecast();
    m_refreshTimer.start();
}

void MarketForecastState::disposeForecastPanel()
{
    if (m_disposed)
        return;
    m_disposed = true;
    m_refreshTimer.stop();
    // Makes the number held by a request in flight out of date, so its answer is dropped when it
    // arrives.
    ++m_requestCounter;
}

QJsonObject MarketForecastState::forecastPagination() const
{
    if (!m_response || !m_response->value(u"pagination"_s).isObject())
        return {};
    return m_response->value(u"pagination"_s).toObject();
}

QCoro::Task<QJsonObject> MarketForecastState::send(ForecastFetch fetch) const
{
    if (m_inputs.fetch)
        co_return co_await m_inputs.fetch(std::move(fetch));
    if (fetch.view)
        co_return co_await fetchForecastView(m_api, fetch.token, fetch.query, fetch.page, fetch.pageSize, *fetch.view);
    co_return co_await fetchForecastSummary(m_api, fetch.token, fetch.query, fetch.page, fetch.pageSize);
}

QCoro::Task<> MarketForecastState::loadMarketForecast(bool force)
{
    // The object can be destroyed while the request is awaited, so self is tested before any
    // member is read after that point.
    QPointer<MarketForecastState> self(this);
    // An unforced load gives way to one already running. A forced load overtakes it: with request
    // 4 in flight it becomes 5, and answer 4 then returns without touching m_loading, which now
    // belongs to 5.
    if (m_disposed || !m_token || (m_loading && !force))
        co_return;
    const int n = ++m_requestCounter;
    m_reloadAfter = false;
    m_loading = true;
    Q_EMIT changed();

    // The tab indexes the three page numbers, so it is held to 0..2. Without staff rights it is 0
    // and no view is sent, which makes send() ask for the summary.
    const int tab = m_staff ? std::clamp(m_view.tab, 0, 2) : 0;
    ForecastFetch fetch{.token = *m_token,
                        .query = forecastFilterQuery(m_view, m_staff),
                        .page = m_view.pages[tab],
                        .pageSize = m_view.pageSize,
                        .view = m_staff ? std::optional<QString>(forecastViewName(tab)) : std::nullopt};
    bool failed = false;
    try {
        const QJsonObject answer = co_await send(std::move(fetch));
        if (!self || m_disposed || m_requestCounter != n)
            co_return;
        m_response = answer;
        ++m_responseGeneration;
        // May alter the view, facets and offered horizons through the pointers; a true result asks
        // for one more load from page 1.
        m_reloadAfter = applyForecastResponse(
            answer, m_staff, {.view = &m_view, .facets = &m_facets, .offeredHorizons = &m_offeredHorizons});
        m_failed = false;
    } catch (...) {
        // Sets just a local, since the object may be gone or the request overtaken by the time the
        // exception arrives; the check below comes first.
        failed = true;
    }
    if (!self || m_disposed || m_requestCounter != n)
        co_return;
    if (failed) {
        m_response.reset();
        m_failed = true;
    }
    m_loading = false;
    const bool reload = m_reloadAfter;
    if (reload) {
        m_view.pages = {1, 1, 1};
        m_response.reset();
    }
    Q_EMIT changed();
    if (reload)
        co_await loadMarketForecast(true);
}

void MarketForecastState::applyForecastFilterChange(const std::function<void(ForecastViewState &)> &change,
                                                    bool resetPages)
{
    // Decided before the answer is dropped, because isServerPaged() reads it. A missing or empty
    // "pagination" object counts as not paged.
    const bool reload = isServerPaged() || !m_response;
    change(m_view);
    if (resetPages)
        m_view.pages = {1, 1, 1};
    if (reload)
        m_response.reset();
    Q_EMIT scrollToTop();
    Q_EMIT changed();
    if (reload)
        QCoro::Task<> load = loadMarketForecast(true);
}

void MarketForecastState::onForecastRefreshTick()
{
    if (m_disposed)
        return;
    // A skipped tick leaves the timer running, so refreshing resumes at the first tick after
    // activity returns.
    if (m_inputs.activity && m_inputs.activity->idle())
        return;
    if (m_inputs.visible && !m_inputs.visible())
        return;
    QCoro::Task<> load = loadMarketForecast();
}

void MarketForecastState::onForecastSessionChanged()
{
    if (!m_started || m_disposed)
        return;
    std::optional<QString> token;
    bool staff = false;
    readSession(token, staff);
    if (token == m_token && staff == m_staff)
        return;
    m_token = token;
    m_staff = staff;
    // The request in flight was sent for the previous session. Its answer will now return early
    // without clearing m_loading, so the flag is cleared here.
    ++m_requestCounter;
    m_response.reset();
    m_facets = {};
    m_loading = false;
    m_failed = false;
    // Horizon, direction, minimum probability and page size stay.
    ForecastViewState reset = kDefaultForecastViewState;
    reset.horizon = m_view.horizon;
    reset.direction = m_view.direction;
    reset.minimumProbability = m_view.minimumProbability;
    reset.pageSize = m_view.pageSize;
    m_view = reset;
    Q_EMIT changed();
    QPointer<MarketForecastState> self(this);
    // The step runs later, when the state may have been destroyed or disposed, so both are checked
    // again.
    const auto step = [self] {
        if (self && !self->m_disposed)
            QCoro::Task<> load = self->loadMarketForecast(true);
    };
    if (m_inputs.afterFrame)
        m_inputs.afterFrame(step);
    else
        runAfterFrame(this, step);
}

void MarketForecastState::onForecastInputsChanged(int reloadCounter)
{
    // initForecastPanel stored the starting value, so being handed that same value again does not
    // cause a second load.
    if (reloadCounter == m_reloadCounter)
        return;
    m_reloadCounter = reloadCounter;
    QCoro::Task<> load = loadMarketForecast();
}

QString MarketForecastState::timeZoneName() const
{
    return normalizeTimeZoneName(m_inputs.session ? m_inputs.session->timezone() : QString());
}

} // namespace vantorel
