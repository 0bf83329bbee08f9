/*
 * Loads the price and OI analysis for the selected coin, timeframe and window, and keeps it with
 * the view state in one set of fields, announcing changes through a signal. Starting reads the
 * stored preferences and then runs the first load; a finished load arms a single timer whose
 * firing loads again silently. Older rows come through a separate request that is merged in front
 * of the current ones. The loads are coroutines that may resume after the controller is gone, so
 * they hold a guarded pointer and test it before touching members.
 */
#include "panels/evidence/price_oi/price_oi_controller.h"

#include <utility>

#include <QJsonArray>
#include <QPointer>
#include <QTimer>

#include "dashboard/selection/linked_coin_controller.h"
#include "foundation/clock.h"
#include "foundation/debug_log.h"
#include "foundation/navigation/after_frame.h"
#include "foundation/net/api_error.h"
#include "foundation/session/activity_tracker.h"
#include "foundation/session/scoped_preference_key.h"
#include "foundation/session/session_store.h"
#include "foundation/settings/preferences_store.h"
#include "panels/evidence/next_candle_refresh.h"
#include "panels/evidence/price_oi/price_oi_labels.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
const QString kSymbolKey = u"dashboard_price_oi_symbol"_s;
const QString kTimeframeKey = u"dashboard_price_oi_timeframe"_s;
const QString kWindowKey = u"dashboard_price_oi_window_hours"_s;
const QString kViewKey = u"dashboard_price_oi_view"_s;
const QString kLegendKey = u"dashboard_price_oi_show_legend"_s;
const QString kIntroducedKey = u"dashboard_price_oi_summary_introduced_v1"_s;
const QStringList kViews{u"SUMMARY"_s, u"OVERVIEW"_s, u"CHART"_s, u"OUTCOMES"_s};

// Guards the stored window: a value such as 12 is refused, and the preference load then falls back
// to 6.
bool isWindow(qint64 hours)
{
    return hours == 6 || hours == 24 || hours == 168;
}

QList<QJsonObject> rowsOf(const QJsonObject &analysis)
{
    return priceOiMapList(analysis.value(u"data"_s));
}
} // namespace

QString marketPulseKey(const SessionStore &session, const QString &key)
{
    return scopedPreferenceKey(key, session.email().value_or(QString()));
}

PriceOiController::PriceOiController(Inputs inputs, PanelHostInputs host, QObject *parent)
    : QObject(parent)
    , m_inputs(std::move(inputs))
    , m_host(std::move(host))
{
    // Both are dereferenced later without a test. The activity tracker, the fetch, the frame hook
    // and the coin hook are optional and are tested where they are used.
    Q_ASSERT(m_inputs.session && m_inputs.preferences);
}

PriceOiController::~PriceOiController()
{
    dispose();
}

// Runs the whole change before the signal, so several fields can be altered under one notification
// and listeners do not see a half-made state.
void PriceOiController::update(const std::function<void(PriceOiFields &)> &change)
{
    change(m_fields);
    Q_EMIT changed();
}

void PriceOiController::afterFrame(std::function<void()> step)
{
    if (m_inputs.afterFrame)
        m_inputs.afterFrame(std::move(step));
    else
        runAfterFrame(this, std::move(step));
}

QString PriceOiController::key(const QString &bare) const
{
    return marketPulseKey(*m_inputs.session, bare);
}

void PriceOiController::start()
{
    // Runs at most once, and not after disposal; a second run would connect the activity handler
    // twice.
    if (m_started || m_disposed)
        return;
    m_started = true;
    if (m_inputs.activity) {
        // Recorded before connecting, so that the first notification is compared with the real
        // starting state.
        m_idle = m_inputs.activity->idle();
        // Only a flip of the idle flag counts.
        connect(m_inputs.activity, &ActivityTracker::changed, this, [this] {
            if (m_inputs.activity->idle() == m_idle)
                return;
            m_idle = m_inputs.activity->idle();
            onPriceOiActivityChanged();
        });
    }
    setPriceOiLoading(true);
    loadPriceOiPreferences();
}

// Can be called ahead of the destructor, which calls it again to no effect. It stops the timer and
// the activity handler; a request already running is not cancelled, and its coroutine does its own
// checks when it resumes.
void PriceOiController::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    cancelRefreshTimer();
    if (m_inputs.activity)
        disconnect(m_inputs.activity, nullptr, this, nullptr);
}

void PriceOiController::setHostInputs(const PanelHostInputs &host)
{
    // Read before the host is overwritten, or the comparison below would find the counters equal
    // every time. A counter change that arrives before the preferences are loaded needs no load of
    // its own, because the preference load ends with one.
    const int previous = m_host.reloadCounter;
    m_host = host;
    if (m_fields.preferencesLoaded && host.reloadCounter != previous && shown())
        loadPriceOi();
}

void PriceOiController::setReloadCounter(int counter)
{
    const int previous = m_host.reloadCounter;
    m_host.reloadCounter = counter;
    if (m_fields.preferencesLoaded && counter != previous && shown())
        loadPriceOi();
}

// Reads the stored choices, then runs the first analysis load. The introduction flag is read
// before it is written: on the first run the view is SUMMARY whatever view was stored, and only
// later runs restore the stored one.
QCoro::Task<> PriceOiController::loadPriceOiPreferences()
{
    QPointer self(this);
    PreferencesStore &store = *m_inputs.preferences;
    const std::optional<qint64> window = store.getInt(key(kWindowKey));
    const QString view = store.getString(key(kViewKey)).value_or(QString()).toUpper();
    const bool introduced = store.getBool(key(kIntroducedKey)).value_or(false);
    bool failed = false;
    if (!introduced && !store.setBool(key(kIntroducedKey), true)) {
        debugLog(u"Error loading Price/OI preferences: the preferences file could not be written"_s);
        failed = true;
    }
    if (!self || !shown())
        co_return;
    if (failed) {
        // When the flag could not be written the other fields keep their present values. The
        // loaded mark is still set, because host reloads and the refresh timer wait for it.
        m_fields.preferencesLoaded = true;
    } else {
        m_fields.symbol = store.getString(key(kSymbolKey)).value_or(QString());
        m_fields.timeframe = store.getString(key(kTimeframeKey)).value_or(u"5m"_s);
        m_fields.windowHours = window && isWindow(*window) ? int(*window) : 6;
        m_fields.view = introduced && kViews.contains(view) ? view : u"SUMMARY"_s;
        m_fields.showLegend = store.getBool(key(kLegendKey)).value_or(true);
        m_fields.preferencesLoaded = true;
    }
    Q_EMIT changed();
    QCoro::Task<> load = loadPriceOi();
    co_await std::move(load);
}

void PriceOiController::savePriceOiPreferences()
{
    PreferencesStore &store = *m_inputs.preferences;
    // Not reported: the next change writes again.
    store.setString(key(kSymbolKey), m_fields.symbol);
    store.setString(key(kTimeframeKey), m_fields.timeframe);
    store.setInt(key(kWindowKey), m_fields.windowHours);
    store.setString(key(kViewKey), m_fields.view);
    store.setBool(key(kLegendKey), m_fields.showLegend);
}

// The fields change and the signal goes out at once, while the host hears of it only after the
// frame. The step may run after this object is destroyed, hence the guarded pointer, and it
// carries its own copy of the flag, so a quick on and off reaches the host as two separate values.
void PriceOiController::setPriceOiLoading(bool loading)
{
    if (!shown())
        return;
    m_fields.loading = loading;
    Q_EMIT changed();
    QPointer self(this);
    afterFrame([self, loading] {
        if (self && self->shown() && self->m_host.onRefreshingChanged)
            self->m_host.onRefreshingChanged(loading);
    });
}

QCoro::Task<QJsonObject> PriceOiController::fetch(PriceOiQuery query)
{
    // Called in place: a coroutine given as the fetch keeps its captures while it runs.
    if (m_inputs.fetch)
        return m_inputs.fetch(std::move(query));
    // One client shared by all controllers for the life of the program, so a suspended request
    // does not outlive it when its controller goes.
    static const ApiClient api;
    return fetchPriceOiAnalysis(api, std::move(query));
}

// The rows go into a fresh immutable list, so whoever holds the previous pointer still reads the
// old rows unchanged. The serial rises with each replacement, which lets an older-history request
// notice that its base is gone.
void PriceOiController::replaceAnalysis(QJsonObject analysis, QList<QJsonObject> rows)
{
    m_fields.analysis = std::move(analysis);
    m_fields.rows = std::make_shared<const QList<QJsonObject>>(std::move(rows));
    ++m_fields.analysisSerial;
}

// At most one of these requests runs at a time. A silent load leaves the loading state alone;
// keeping the chart position preserves the selected row, the drag and the follow state, as the
// timer-driven loads ask for.
QCoro::Task<> PriceOiController::loadPriceOi(bool silent, bool keepChartPosition)
{
    if (!shown())
        co_return;
    if (m_fields.requestInFlight) {
        // A foreground load for another coin, timeframe or window waits for the running one;
        // anything else asked meanwhile is dropped.
        if (!silent && selection() != m_inFlight)
            m_pendingForeground = true;
        co_return;
    }
    QPointer self(this);
    // Both are set before the loading signal below: a listener that asks for another load in
    // response must already find this one running.
    m_fields.requestInFlight = true;
    m_inFlight = selection();
    if (!silent)
        setPriceOiLoading(true);
    try {
        // Without a token no request is made, but the code after the try block still ends the
        // loading state and arms the next refresh.
        const std::optional<QString> &token = m_inputs.session->token();
        if (token && !token->isEmpty()) {
            PriceOiQuery query{.token = *token,
                               .symbol = m_fields.symbol,
                               .timeframe = m_fields.timeframe,
                               .timeZone = m_inputs.session->timezone(),
                               .windowHours = m_fields.windowHours};
            QCoro::Task<QJsonObject> request = fetch(std::move(query));
            QJsonObject answer = co_await std::move(request);
            // An answer for a selection the user has left is not applied.
            if (self && shown() && selection() == m_inFlight) {
                // The rows, symbol and timeframe are taken out first, because the answer is moved
                // away below.
                QList<QJsonObject> rows = rowsOf(answer);
                const QJsonValue symbol = answer.value(u"symbol"_s);
                const QJsonValue timeframe = answer.value(u"timeframe"_s);
                // The answer's symbol and timeframe replace the requested ones, and the save
                // further down stores them, so the selection and the stored preferences follow
                // what was actually delivered.
                m_fields.symbol = priceOiTextOrEmpty(symbol);
                m_fields.timeframe = priceOiText(timeframe).value_or(u"5m"_s);
                m_fields.hasMoreHistory = answer.value(u"has_more_history"_s) == QJsonValue(true);
                replaceAnalysis(std::move(answer), std::move(rows));
                // A load that does not keep the position returns the chart to its latest rows,
                // since an old row index or drag has no meaning in the new data.
                if (!keepChartPosition) {
                    m_fields.selectedRowIndex.reset();
                    m_fields.dragPointer.reset();
                    m_fields.dragDistance = 0;
                    m_fields.dragRequestedHistory = false;
                    m_fields.followLatest = true;
                }
                Q_EMIT changed();
                savePriceOiPreferences();
            }
        }
    } catch (const std::exception &error) {
        // A failure is only logged; the previous analysis stays in place and the refresh armed
        // below tries again.
        debugLog(u"Error loading Price/OI analysis: "_s + failureText(error));
    } catch (...) {
        debugLog(u"Error loading Price/OI analysis: unknown failure"_s);
    }
    if (!self)
        co_return;
    // Must be cleared before the pending load at the end, which would otherwise return at the
    // in-flight test above.
    m_fields.requestInFlight = false;
    if (!silent)
        setPriceOiLoading(false);
    schedulePriceOiRefresh();
    // Several changes made during one request collapse into one more load with the latest
    // selection: going from 5m to 15m to 1h meanwhile loads only 1h. The mark is cleared first so
    // that a change during that load can set it again.
    if (m_pendingForeground && shown()) {
        m_pendingForeground = false;
        QCoro::Task<> pending = loadPriceOi();
        co_await std::move(pending);
    }
}

void PriceOiController::cancelRefreshTimer()
{
    m_timerKind = TimerKind::none;
    if (!m_refreshTimer)
        return;
    m_refreshTimer->stop();
    // Later: the timer may be the one whose timeout is running now.
    m_refreshTimer->deleteLater();
    m_refreshTimer = nullptr;
}

// Callers cancel the previous timer first. Otherwise the pointer to it would be lost while the old
// timer, a child of this object, still fired.
void PriceOiController::armTimer(std::chrono::milliseconds delay, TimerKind kind)
{
    m_refreshTimer = new QTimer(this);
    m_refreshTimer->setObjectName(u"price-oi-refresh"_s);
    m_refreshTimer->setSingleShot(true);
    m_refreshTimer->setInterval(delay);
    m_timerKind = kind;
    connect(m_refreshTimer, &QTimer::timeout, this, [this] { fireRefreshTimer(); });
    m_refreshTimer->start();
}

// Replaces whatever timer is armed. Nothing is armed while the user is idle; the return to
// activity arms the resume timer instead.
void PriceOiController::schedulePriceOiRefresh(bool retry)
{
    cancelRefreshTimer();
    if (!shown() || !m_fields.preferencesLoaded || (m_inputs.activity && m_inputs.activity->idle()))
        return;
    if (retry)
        armTimer(kRetryDelay, TimerKind::retry);
    else
        armTimer(nextCandleRefreshDelay(m_fields.timeframe, kRefreshGrace), TimerKind::refresh);
}

QCoro::Task<> PriceOiController::fireRefreshTimer()
{
    // Copied first, because cancelling resets the kind to none and the branches below would not
    // run.
    const TimerKind kind = m_timerKind;
    cancelRefreshTimer();
    if (kind == TimerKind::resume) {
        // Tested again at firing time, since the user may have gone idle or the panel may have
        // been hidden during the delay.
        if (!shown() || (m_inputs.activity && m_inputs.activity->idle()))
            co_return;
        QCoro::Task<> load = loadPriceOi(true, true);
        co_await std::move(load);
    } else if (kind != TimerKind::none) {
        QCoro::Task<> refresh = onPriceOiRefreshTimer(kind == TimerKind::retry);
        co_await std::move(refresh);
    }
}

// The load has already armed the ordinary candle refresh by the time it returns. If the answer
// reports a collection status other than CURRENT, that timer is swapped for a retry. A retry does
// not lead to another one: it returns early and leaves the candle refresh in place, so a lasting
// bad status costs one extra request per refresh.
QCoro::Task<> PriceOiController::onPriceOiRefreshTimer(bool retry)
{
    QPointer self(this);
    QCoro::Task<> load = loadPriceOi(true, true);
    co_await std::move(load);
    if (!self || !shown() || retry || !m_fields.analysis)
        co_return;
    const std::optional<QString> status =
        priceOiText(priceOiMapOrEmpty(m_fields.analysis->value(u"collection_health"_s)).value(u"status"_s));
    if (status && *status != u"CURRENT")
        schedulePriceOiRefresh(true);
}

// Called when the idle flag flips. Going idle just drops the timer; coming back arms a delayed
// silent load rather than loading on the spot.
void PriceOiController::onPriceOiActivityChanged()
{
    cancelRefreshTimer();
    if (!shown() || !m_inputs.activity || m_inputs.activity->idle())
        return;
    armTimer(kResumeDelay, TimerKind::resume);
}

void PriceOiController::onPriceOiScroll(double offset, double maxExtent)
{
    if (m_fields.suppressScrollEvents)
        return;
    // Following means being within the slack of the right end, so a scroll away from the newest
    // rows turns it off and a scroll back turns it on.
    m_fields.followLatest = offset >= maxExtent - kFollowSlack;
    // Marks this drag as having asked for history even when the load below declines, for instance
    // because the last request was too recent.
    if (offset <= kOlderEdge && m_fields.dragPointer)
        m_fields.dragRequestedHistory = true;
    loadOlderPriceOiHistory(offset);
}

// Fetches the page before the oldest row and puts it in front. With an offset the request needs
// the view to be near the left edge; without one that test is skipped.
QCoro::Task<> PriceOiController::loadOlderPriceOiHistory(std::optional<double> offset)
{
    if (!shown() || m_fields.loadingOlderHistory || !m_fields.hasMoreHistory || (offset && *offset > kOlderEdge))
        co_return;
    const QDateTime now = Clock::now();
    if (m_fields.lastOlderHistoryRequestAt
        && m_fields.lastOlderHistoryRequestAt->msecsTo(now) < kOlderSpacing.count())
        co_return;
    if (!m_fields.analysis)
        co_return;
    // The analysis, its serial and its rows are captured together before the wait, so the merge
    // works on one consistent base even if a reload replaces the fields meanwhile.
    const QJsonObject current = *m_fields.analysis;
    const int serial = m_fields.analysisSerial;
    const PriceOiRows rows = m_fields.rows;
    if (rows->isEmpty() || !rows->first().value(u"timestamp_ms"_s).isDouble())
        co_return;
    // The first row is the oldest, so its time bounds the page. JSON numbers are doubles, which
    // hold millisecond timestamps exactly.
    const qint64 before = qint64(rows->first().value(u"timestamp_ms"_s).toDouble());
    const std::optional<QString> &token = m_inputs.session->token();
    if (!token || token->isEmpty())
        co_return;
    QPointer self(this);
    // Set before the request, so failed attempts also count towards the spacing and a drag held at
    // the edge does not repeat them at once.
    m_fields.lastOlderHistoryRequestAt = now;
    m_fields.loadingOlderHistory = true;
    Q_EMIT changed();
    try {
        PriceOiQuery query{.token = *token,
                           .symbol = m_fields.symbol,
                           .timeframe = m_fields.timeframe,
                           .timeZone = m_inputs.session->timezone(),
                           .windowHours = m_fields.windowHours,
                           .beforeTimeMs = before};
        QCoro::Task<QJsonObject> request = fetch(std::move(query));
        const QJsonObject answer = co_await std::move(request);
        if (!self || !shown())
            co_return;
        // A reload replaced the analysis meanwhile: the page belongs to the old one.
        if (m_fields.analysisSerial == serial) {
            QList<QJsonObject> older = rowsOf(answer);
            // An empty page means the history is exhausted: the analysis stays as it is and
            // further requests stop at the first test.
            if (older.isEmpty()) {
                m_fields.hasMoreHistory = false;
            } else {
                const qsizetype added = older.size();
                // Older rows go first in both the JSON array and the row list, which must keep the
                // same order because rows are addressed by index. The other values of the analysis
                // stay those of the current one.
                QJsonArray data;
                for (const QJsonObject &row : std::as_const(older))
                    data.append(row);
                for (const QJsonObject &row : *rows)
                    data.append(row);
                older.append(*rows);
                QJsonObject merged = current;
                merged.insert(u"data"_s, data);
                replaceAnalysis(std::move(merged), std::move(older));
                m_fields.hasMoreHistory = answer.value(u"has_more_history"_s) == QJsonValue(true);
                // The selection is an index, so it moves along with its row: with 30 rows added in
                // front, selected row 4 becomes row 34.
                if (m_fields.selectedRowIndex)
                    *m_fields.selectedRowIndex += int(added);
            }
        }
    } catch (const std::exception &error) {
        debugLog(u"Error loading older Price/OI history: "_s + failureText(error));
    } catch (...) {
        debugLog(u"Error loading older Price/OI history: unknown failure"_s);
    }
    if (!self)
        co_return;
    m_fields.loadingOlderHistory = false;
    Q_EMIT changed();
}

// Forgets the drag, including the mark that it already asked for older rows, so that the next drag
// can ask again.
void PriceOiController::resetChartDrag()
{
    m_fields.dragPointer.reset();
    m_fields.dragDistance = 0;
    m_fields.dragRequestedHistory = false;
}

void PriceOiController::pickCoin(const QString &symbol)
{
    if (m_inputs.pickCoin)
        m_inputs.pickCoin(symbol);
    else
        LinkedCoinController::instance().pickCoin(symbol);
}

// The field is set before the coin is passed on, so a call back into this method with the same
// symbol ends at the first test. The choice is saved before the load and survives a failed
// request; if a request is already running, the load is queued behind it.
void PriceOiController::onPriceOiSymbolChanged(const std::optional<QString> &value)
{
    if (!value || *value == m_fields.symbol)
        return;
    m_fields.symbol = *value;
    Q_EMIT changed();
    pickCoin(*value);
    savePriceOiPreferences();
    loadPriceOi();
}

void PriceOiController::onPriceOiTimeframeChanged(const std::optional<QString> &value)
{
    if (!value || *value == m_fields.timeframe)
        return;
    m_fields.timeframe = *value;
    Q_EMIT changed();
    savePriceOiPreferences();
    loadPriceOi();
}

void PriceOiController::onPriceOiWindowChanged(int hours)
{
    if (hours == m_fields.windowHours)
        return;
    m_fields.windowHours = hours;
    Q_EMIT changed();
    savePriceOiPreferences();
    loadPriceOi();
}

// Unknown names are ignored. No load follows, because the view is not part of the query.
void PriceOiController::setView(const QString &view)
{
    if (!kViews.contains(view) || view == m_fields.view)
        return;
    m_fields.view = view;
    Q_EMIT changed();
    savePriceOiPreferences();
}

void PriceOiController::invertShowLegend()
{
    m_fields.showLegend = !m_fields.showLegend;
    Q_EMIT changed();
    savePriceOiPreferences();
}

// Held in memory only: the side is not among the saved preferences.
void PriceOiController::storeSummarySide(const QString &side)
{
    m_fields.summarySide = side;
    Q_EMIT changed();
}

// Unlike a plain symbol change this has no equality test, so choosing the coin already selected
// still opens its OVERVIEW and reloads. Both fields change under one signal.
void PriceOiController::openSummaryCoin(const QString &symbol)
{
    m_fields.symbol = symbol;
    m_fields.view = u"OVERVIEW"_s;
    Q_EMIT changed();
    pickCoin(symbol);
    savePriceOiPreferences();
    loadPriceOi();
}

void PriceOiController::selectRow(std::optional<int> index)
{
    // Repeated hover over the same row ends here without a signal; no index clears the selection.
    if (index == m_fields.selectedRowIndex || !shown())
        return;
    m_fields.selectedRowIndex = index;
    Q_EMIT changed();
}

} // namespace vantorel
