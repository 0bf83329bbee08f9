/*
 * Holds the tracker's filter fields, the last payload with the rows derived from it, and the
 * hovered reading, and announces changes through changed() and hoverChanged(). start() reads the
 * stored preferences before it fetches, so the first request already carries the saved sort and
 * window. Choosing a filter updates m_fields, emits changed() and saves. Only sort and window also
 * fetch again, because the other filters work on the rows in memory. Fetches may overlap;
 * m_loadGeneration decides whose answer counts.
 */
#include "panels/trends/tracker/trend_tracker_controller.h"

#include <exception>
#include <utility>

#include <QPointer>

#include "dashboard/selection/linked_coin_controller.h"
#include "foundation/debug_log.h"
#include "foundation/net/api_error.h"
#include "foundation/session/scoped_preference_key.h"
#include "foundation/session/session_store.h"
#include "foundation/settings/preferences_store.h"
#include "panels/trends/tracker/trend_tracker_requests.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
const QString kAll = u"ALL"_s;
// Positions in preferenceKeys(), so both must keep the same order; a mismatch would read one
// setting under another's key.
enum Key { Window, Sort, Status, Lifecycle, ChangedWithin, Symbol, Direction, ShowLegend, View };
} // namespace

// Numbers and the view are forced to supported values, while the stored sort, status, lifecycle,
// symbol and direction are taken as they stand. Fields that are not stored, such as the payload,
// are left untouched.
void applyTrendTrackerReadingRules(const TrendTrackerStored &s, TrendTrackerFields &f)
{
    const qint64 window = s.window.value_or(6);
    // 1, 6 and 24 stay, 12 becomes 24, and other values such as 3 fall back to 6.
    f.windowHours = window == 12 ? 24 : (window == 1 || window == 6 || window == 24) ? int(window) : 6;
    f.sort = s.sort.value_or(u"time_to_market"_s);
    f.status = s.status.value_or(kAll);
    f.lifecycle = s.lifecycle.value_or(kAll);
    const qint64 changed = s.changedWithin.value_or(0);
    // A value outside the three, such as 30, gives 0.
    f.changedWithin = (changed == 5 || changed == 15 || changed == 60) ? int(changed) : 0;
    f.symbol = s.symbol.value_or(kAll);
    f.direction = s.direction.value_or(kAll);
    f.showLegend = s.showLegend.value_or(true);
    const QString view = s.view.value_or(u"summary"_s);
    // A stored "radar" opens the coins view; an unknown name gives the summary.
    f.view = (view == u"coins" || view == u"radar") ? u"coins"_s : u"summary"_s;
}

const QStringList &TrendTrackerController::preferenceKeys()
{
    static const QStringList keys{u"dashboard_trend_tracker_window"_s,         u"dashboard_trend_tracker_sort_v3"_s,
                                  u"dashboard_trend_tracker_status"_s,         u"dashboard_trend_tracker_lifecycle"_s,
                                  u"dashboard_trend_tracker_changed_within"_s, u"dashboard_trend_tracker_symbol"_s,
                                  u"dashboard_trend_tracker_direction"_s,      u"dashboard_trend_tracker_show_legend"_s,
                                  u"dashboard_trend_tracker_view"_s};
    return keys;
}

TrendTrackerController::TrendTrackerController(Services services, int reloadCounter,
                                               std::function<void(bool)> onRefreshingChanged, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_reloadCounter(reloadCounter)
    , m_onRefreshingChanged(std::move(onRefreshingChanged))
{
}

TrendTrackerController::~TrendTrackerController()
{
    close();
}

// The email is read on each call, so the keys follow the account of the session at that moment.
// Without a session or an email the scope is an empty string.
QString TrendTrackerController::keyOf(const QString &key) const
{
    return scopedPreferenceKey(key, m_services.session ? m_services.session->email().value_or(QString()) : QString());
}

TrendRowFilters TrendTrackerController::filters() const
{
    // The chosen symbol is checked against the current payload's choices here, while
    // m_fields.symbol keeps what the user picked.
    return TrendRowFilters{.symbol = effectiveTrendSymbol(m_fields.symbol, m_symbols),
                           .direction = m_fields.direction,
                           .status = m_fields.status,
                           .lifecycle = m_fields.lifecycle,
                           .changedWithin = m_fields.changedWithin};
}

QList<QJsonObject> TrendTrackerController::visibleRows() const
{
    return visibleTrendRows(m_rows, filters());
}

void TrendTrackerController::start()
{
    if (m_started)
        return;
    // Set before the load begins, because the load gives up at once while shown() is false.
    m_started = true;
    // Not awaited: the coroutine starts right away and carries on after this handle is dropped.
    QCoro::Task<> run = loadTrendTrackerPreferences();
}

void TrendTrackerController::close()
{
    // Nothing resets this, so shown() stays false from here on, even if start() is called later. A
    // running fetch is not cancelled, but its answer is dropped.
    m_closed = true;
}

QCoro::Task<> TrendTrackerController::loadTrendTrackerPreferences()
{
    if (!shown())
        co_return;
    try {
        // A missing store takes the same path as a failed read: it is logged, the current fields
        // stay and the fetch below still runs.
        if (!m_services.preferences)
            throw GeneralFailure(u"no preferences store"_s);
        const PreferencesStore &store = *m_services.preferences;
        const QStringList &k = preferenceKeys();
        TrendTrackerStored stored{.window = store.getInt(keyOf(k[Window])),
                                  .sort = store.getString(keyOf(k[Sort])),
                                  .status = store.getString(keyOf(k[Status])),
                                  .lifecycle = store.getString(keyOf(k[Lifecycle])),
                                  .changedWithin = store.getInt(keyOf(k[ChangedWithin])),
                                  .symbol = store.getString(keyOf(k[Symbol])),
                                  .direction = store.getString(keyOf(k[Direction])),
                                  .showLegend = store.getBool(keyOf(k[ShowLegend])),
                                  .view = store.getString(keyOf(k[View]))};
        // The rules work on a copy of the current fields, so the payload, error, loading flag and
        // summary side carry over.
        TrendTrackerFields next = m_fields;
        applyTrendTrackerReadingRules(stored, next);
        m_fields = std::move(next);
        Q_EMIT changed();
    } catch (const std::exception &error) {
        debugLog(u"Error loading Trend Tracker preferences: "_s + failureText(error));
    }
    // Asked again because a slot connected to changed() may have closed the controller.
    if (!shown())
        co_return;
    QCoro::Task<> load = loadTrendTracker();
    co_await std::move(load);
}

// Writes all nine settings whichever one changed. The fields already went through the reading
// rules, so a stored window of 12 is replaced by 24 at the next save.
void TrendTrackerController::saveTrendTrackerPreferences()
{
    if (!m_services.preferences)
        return;
    PreferencesStore &store = *m_services.preferences;
    const QStringList &k = preferenceKeys();
    const TrendTrackerFields &f = m_fields;
    // Synchronous writes, so the nine land in this order and two saves never interleave.
    store.setInt(keyOf(k[Window]), f.windowHours);
    store.setString(keyOf(k[Sort]), f.sort);
    store.setString(keyOf(k[Status]), f.status);
    store.setString(keyOf(k[Lifecycle]), f.lifecycle);
    store.setInt(keyOf(k[ChangedWithin]), f.changedWithin);
    store.setString(keyOf(k[Symbol]), f.symbol);
    store.setString(keyOf(k[Direction]), f.direction);
    store.setBool(keyOf(k[ShowLegend]), f.showLegend);
    store.setString(keyOf(k[View]), f.view);
}

// Does nothing after close(), so the refreshing callback is not called from then on. Of two
// overlapping loads only the first reports true, as the second finds the flag already set.
void TrendTrackerController::setLoading(bool value)
{
    if (!shown() || m_fields.loading == value)
        return;
    m_fields.loading = value;
    Q_EMIT changed();
    if (m_onRefreshingChanged)
        m_onRefreshingChanged(value);
}

// Replaces the payload, rows and symbol choices together so they describe the same answer. It does
// not emit changed(); callers do that once their own fields are set, and by then the new
// generation is visible to the views.
void TrendTrackerController::takePayload(std::optional<QJsonObject> payload)
{
    m_fields.payload = std::move(payload);
    m_rows = trendTrackerRows(m_fields.payload);
    m_symbols = trendSymbolChoices(m_rows);
    ++m_payloadGeneration;
    // The card never shows a reading of the payload it came from once that is gone.
    if (m_hover.isSet()) {
        m_hover = {};
        Q_EMIT hoverChanged();
    }
}

// Each call becomes the newest load and makes earlier ones stale: if A starts as 1 and B as 2, A's
// answer fails the current() check whenever it arrives. Without a token nothing is fetched, and
// payload and error stay as they were.
QCoro::Task<> TrendTrackerController::loadTrendTracker()
{
    QPointer self(this);
    const int generation = ++m_loadGeneration;
    setLoading(true);
    // The controller can be destroyed while the request is awaited. self is tested first because
    // the other two conditions read members.
    const auto current = [&] { return self && shown() && m_loadGeneration == generation; };
    QString failure;
    try {
        const std::optional<QString> token = m_services.session ? m_services.session->token() : std::nullopt;
        if (token && !token->isEmpty()) {
            QCoro::Task<QJsonObject> fetch = fetchTrendTracker(m_services.api, *token, m_fields.sort,
                                                               m_services.session->timezone(), m_fields.windowHours);
            QJsonObject answer = co_await std::move(fetch);
            if (current()) {
                takePayload(std::move(answer));
                m_fields.error.reset();
                Q_EMIT changed();
            }
        }
    } catch (const std::exception &error) {
        failure = failureText(error);
    } catch (...) {
        failure = u"Unknown failure"_s;
    }
    // A null string means no failure, so an error whose text is empty but not null still counts.
    if (!failure.isNull()) {
        // A stale failure is logged too, but only the newest load's reaches the fields.
        debugLog(u"Error fetching trend tracker: "_s + failure);
        if (current()) {
            // The last payload stays, so the error can stand beside older rows.
            m_fields.error = failure;
            Q_EMIT changed();
        }
    }
    // An older load must not lower the flag while a newer one is running. shown() is left to
    // setLoading.
    if (self && m_loadGeneration == generation)
        setLoading(false);
}

void TrendTrackerController::setReloadCounter(int counter)
{
    if (counter == m_reloadCounter)
        return;
    m_reloadCounter = counter;
    // Before start() the counter is only remembered, since start() fetches by itself.
    if (shown())
        QCoro::Task<> load = loadTrendTracker();
}

void TrendTrackerController::pick(const QString &symbol)
{
    if (m_services.pickCoin)
        m_services.pickCoin(symbol);
    else
        LinkedCoinController::instance().pickCoin(symbol);
}

void TrendTrackerController::chooseSymbol(const QString &symbol)
{
    if (symbol == m_fields.symbol)
        return;
    // Stored before pick(), so a pick that leads back here with the same symbol ends at the check
    // above.
    m_fields.symbol = symbol;
    Q_EMIT changed();
    // ALL stands for no symbol filter and is not a coin to hand on.
    if (symbol != kAll)
        pick(symbol);
    saveTrendTrackerPreferences();
}

void TrendTrackerController::chooseDirection(const QString &direction)
{
    if (direction == m_fields.direction)
        return;
    m_fields.direction = direction;
    Q_EMIT changed();
    saveTrendTrackerPreferences();
}

void TrendTrackerController::chooseSort(const QString &sort)
{
    if (sort == m_fields.sort)
        return;
    m_fields.sort = sort;
    Q_EMIT changed();
    saveTrendTrackerPreferences();
    // The present rows stay until the new answer replaces them.
    if (shown())
        QCoro::Task<> load = loadTrendTracker();
}

void TrendTrackerController::chooseChangedWithin(int minutes)
{
    if (minutes == m_fields.changedWithin)
        return;
    m_fields.changedWithin = minutes;
    Q_EMIT changed();
    saveTrendTrackerPreferences();
}

void TrendTrackerController::chooseWindow(int hours)
{
    if (hours == m_fields.windowHours)
        return;
    m_fields.windowHours = hours;
    Q_EMIT changed();
    saveTrendTrackerPreferences();
    if (shown())
        QCoro::Task<> load = loadTrendTracker();
}

void TrendTrackerController::chooseView(const QString &view)
{
    m_fields.view = view;
    Q_EMIT changed();
    saveTrendTrackerPreferences();
}

void TrendTrackerController::tapLifecycleChip(const QString &code)
{
    // A second tap on the active chip clears the filter; a tap on another chip switches to that
    // one.
    m_fields.lifecycle = m_fields.lifecycle == code ? kAll : code;
    Q_EMIT changed();
    saveTrendTrackerPreferences();
}

void TrendTrackerController::tapStatusChip(const QString &code)
{
    m_fields.status = m_fields.status == code ? kAll : code;
    Q_EMIT changed();
    saveTrendTrackerPreferences();
}

void TrendTrackerController::toggleLegend()
{
    m_fields.showLegend = !m_fields.showLegend;
    Q_EMIT changed();
    saveTrendTrackerPreferences();
}

void TrendTrackerController::selectTopTrendSide(const QString &side)
{
    if (side == m_fields.summarySide)
        return;
    // Not saved, as the side has no preference key; a new controller starts with BULLISH again.
    m_fields.summarySide = side;
    Q_EMIT changed();
}

// Resets the other filters so that none of them can hide the tapped coin. No fetch is needed,
// because the coins view filters the rows already held.
void TrendTrackerController::openTopTrendCoin(const QString &symbol)
{
    m_fields.view = u"coins"_s;
    m_fields.symbol = symbol;
    m_fields.direction = kAll;
    m_fields.status = kAll;
    m_fields.lifecycle = kAll;
    m_fields.changedWithin = 0;
    Q_EMIT changed();
    pick(symbol);
    saveTrendTrackerPreferences();
}

// Leaves the error and the load generation alone, so a fetch already under way still replaces this
// payload when it answers.
void TrendTrackerController::replacePayload(QJsonObject payload)
{
    takePayload(std::move(payload));
    Q_EMIT changed();
}

void TrendTrackerController::setHover(const QJsonObject &row, const QString &symbol, int index, QPointF position,
                                      QJsonObject reading)
{
    // Moves that stay on one reading emit nothing and keep the position of the first hit.
    if (m_hover.isSet() && m_hover.symbol == symbol && m_hover.index == index)
        return;
    m_hover = TrendHover{.row = row, .symbol = symbol, .index = index, .position = position,
                         .reading = std::move(reading)};
    Q_EMIT hoverChanged();
}

void TrendTrackerController::clearHover(const std::optional<QString> &symbol)
{
    // The symbol keeps a late leave from one row from clearing a hover that another row has set
    // meanwhile.
    if (!m_hover.isSet() || (symbol && *symbol != m_hover.symbol))
        return;
    m_hover = {};
    Q_EMIT hoverChanged();
}

} // namespace vantorel
