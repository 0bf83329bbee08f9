/*
 * Holds the state behind the three insight charts and keeps it in step with the server, the shared
 * symbol and the host. start() connects the listeners and restores the preferences, which leads to
 * the first load; after a load a timer is set for the next one. Panning or dragging at the left
 * edge fetches an older page and merges it into the answer. Loads are coroutines, so the state can
 * change or the controller can go while they wait: they look at a QPointer before touching members
 * again, and compare what they asked for, or the response serial, before using an answer.
 */
#include "panels/macd/insights/macd_signal_insights_controller.h"

#include <cmath>
#include <exception>
#include <utility>

#include <QTimer>

#include "chart/base/chart_window.h"
#include "chart/base/view_transform_controller.h"
#include "dashboard/selection/shared_symbol_selection.h"
#include "foundation/clock.h"
#include "foundation/debug_log.h"
#include "foundation/navigation/after_frame.h"
#include "foundation/net/api_client.h"
#include "foundation/net/api_error.h"
#include "foundation/session/activity_tracker.h"
#include "foundation/session/session_store.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/values/off_thread.h"
#include "foundation/values/symbol_helpers.h"
#include "panels/evidence/next_candle_refresh.h"
#include "panels/macd/insights/charts/insight_chart_rules.h"
#include "panels/macd/insights/macd_answer_readers.h"
#include "panels/macd/insights/macd_history_paging.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
QString failureOf(const std::exception &error)
{
    return failureText(error);
}

// The left edge is an offset within 1 of zero: -0.6 counts, -1.5 doesn't.
bool atLeftEdge(const ViewTransform &transform)
{
    return std::abs(transform.tx()) <= 1.0;
}
} // namespace

MacdSignalInsightsController::MacdSignalInsightsController(Inputs inputs, PanelHostInputs host, QObject *parent)
    : QObject(parent)
    , m_inputs(std::move(inputs))
    , m_host(std::move(host))
    , m_selection(m_host.symbolSelection)
    , m_breadthView(std::make_unique<ViewTransformController>())
    , m_timelineView(std::make_unique<ViewTransformController>())
    , m_macdView(std::make_unique<ViewTransformController>())
{
    Q_ASSERT(m_inputs.session && m_inputs.preferences);
    // A fetch given in the inputs is kept. The default one takes its query by value and holds the
    // client as a local, so both live in the coroutine until the answer is there.
    if (!m_inputs.fetch) {
        m_inputs.fetch = [](SignalHistoryQuery query) -> QCoro::Task<QJsonObject> {
            const ApiClient api;
            co_return co_await fetchScannerSignalHistory(api, std::move(query));
        };
    }
}

MacdSignalInsightsController::~MacdSignalInsightsController()
{
    dispose();
}

// Emits once for the whole change, however many fields it touches, and also when it leaves the
// state as it was.
void MacdSignalInsightsController::update(const std::function<void(MacdSignalInsightsState &)> &change)
{
    change(m_state);
    Q_EMIT changed();
}

ViewTransformController &MacdSignalInsightsController::view(MacdInsightsChart chart) const
{
    switch (chart) {
    case MacdInsightsChart::breadth:
        return *m_breadthView;
    case MacdInsightsChart::timeline:
        return *m_timelineView;
    case MacdInsightsChart::macd:
        break;
    }
    return *m_macdView;
}

// Takes effect once, and not after dispose(). The preferences come last, when the listeners are in
// place, because they end in the first load.
void MacdSignalInsightsController::start()
{
    if (m_started || m_disposed)
        return;
    m_started = true;
    if (m_inputs.activity) {
        m_idle = m_inputs.activity->idle();
        // The tracker reports more than idleness; only a flip of the idle flag counts.
        connect(m_inputs.activity, &ActivityTracker::changed, this, [this] {
            if (m_inputs.activity->idle() == m_idle)
                return;
            m_idle = m_inputs.activity->idle();
            onMacdActivityChanged();
        });
    }
    setMacdSignalInsightsLoading(true);
    connect(m_macdView.get(), &ViewTransformController::changed, this, &MacdSignalInsightsController::onMacdViewChanged);
    // The breadth view gets no listener: its chart has no older pages and no selected sample to
    // follow.
    connect(m_timelineView.get(), &ViewTransformController::changed, this,
            &MacdSignalInsightsController::onTimelineViewChanged);
    connectSelection();
    loadMacdSignalInsightsPreferences();
}

// Can be called more than once; the destructor calls it as well. Requests under way aren't
// cancelled here but end at their own checks when they come back.
void MacdSignalInsightsController::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    cancelRefreshTimer();
    if (m_inputs.activity)
        disconnect(m_inputs.activity, nullptr, this, nullptr);
    disconnectSelection();
    disconnect(m_macdView.get(), nullptr, this, nullptr);
    disconnect(m_timelineView.get(), nullptr, this, nullptr);
}

void MacdSignalInsightsController::connectSelection()
{
    if (m_selection)
        connect(m_selection, &SharedSymbolSelection::changed, this,
                &MacdSignalInsightsController::onMacdSharedSymbolChanged);
}

void MacdSignalInsightsController::disconnectSelection()
{
    if (m_selection)
        disconnect(m_selection, nullptr, this, nullptr);
}

void MacdSignalInsightsController::setHostInputs(const PanelHostInputs &host)
{
    // The new inputs are in place before anything below runs, and the old ones remain for
    // comparison. What counts is a change against them, so passing the same focus or counter again
    // starts no load.
    const PanelHostInputs previous = std::exchange(m_host, host);
    if (host.symbolSelection != m_selection) {
        disconnectSelection();
        m_selection = host.symbolSelection;
        // Before start() the selection is just noted, as start() connects it. Connecting here as
        // well would call the listener twice for each change.
        if (shown())
            connectSelection();
    }
    if (!shown() || !m_state.preferencesLoaded)
        return; // the first load serves what arrived before the preferences
    // A new focus comes before a new reload counter: when both arrive together, the load for the
    // focus serves both. Taking the focus away changes nothing shown.
    if (host.macdFocus && host.macdFocus != previous.macdFocus) {
        const MacdFocusRequest focus = *host.macdFocus;
        m_state.mode = SignalHistoryMode::Macd;
        m_state.symbol = focus.symbol;
        m_state.timeframe = focus.timeframe;
        fitMacdWindowToTimeframe(m_state, focus.timeframe);
        Q_EMIT changed();
        // After the state: the coin listener then finds its coin already shown.
        if (m_selection)
            m_selection->selectSharedSymbol(focus.symbol);
        saveMacdSignalInsightsPreferences();
        // The returned task is dropped here and at similar calls: a QCoro task starts at once and
        // runs on without its handle.
        loadMacdSignalInsights();
    } else if (host.reloadCounter != previous.reloadCounter) {
        loadMacdSignalInsights();
    }
}

// Goes through setHostInputs so that the same comparison decides whether to load.
void MacdSignalInsightsController::setReloadCounter(int counter)
{
    PanelHostInputs next = m_host;
    next.reloadCounter = counter;
    setHostInputs(next);
}

// An empty token counts as none, so callers have one case to test.
std::optional<QString> MacdSignalInsightsController::token() const
{
    const std::optional<QString> &value = m_inputs.session->token();
    if (!value || value->isEmpty())
        return std::nullopt;
    return value;
}

QString MacdSignalInsightsController::email() const
{
    return m_inputs.session->email().value_or(QString());
}

QString MacdSignalInsightsController::timeZone() const
{
    return m_inputs.session->timezone();
}

double MacdSignalInsightsController::chartWidth(MacdInsightsChart chart) const
{
    return m_inputs.chartWidth ? m_inputs.chartWidth(chart) : 0.0;
}

QString MacdSignalInsightsController::requestKey() const
{
    return macdRequestKey(m_state, timeZone());
}

// "ALL" counts as no symbol. Restoring then falls back to the stored symbol, and a change of the
// shared selection to "ALL" leaves the shown one in place.
std::optional<QString> MacdSignalInsightsController::sharedMacdSymbol() const
{
    if (!m_selection || !m_selection->symbol() || *m_selection->symbol() == u"ALL")
        return std::nullopt;
    return m_selection->symbol();
}

// The state changes at once, while the host hears of it after the frame. By then the controller
// may be gone or disposed, hence the second look, and the flag is captured so that the host gets
// the value of this call.
void MacdSignalInsightsController::setMacdSignalInsightsLoading(bool loading)
{
    if (!shown())
        return;
    m_state.loading = loading;
    Q_EMIT changed();
    const auto tell = [self = QPointer(this), loading] {
        if (self && self->shown() && self->m_host.onRefreshingChanged)
            self->m_host.onRefreshingChanged(loading);
    };
    if (m_inputs.afterFrame)
        m_inputs.afterFrame(tell);
    else
        runAfterFrame(this, tell);
}

// A focus from the host wins over the stored values, and for the symbol the order is focus, shared
// selection, stored. With a focus on one symbol, another shared and a third stored, the first is
// shown. The window and the legend flag come from the store in each case, and the window is then
// fitted to the focus's timeframe.
QCoro::Task<> MacdSignalInsightsController::loadMacdSignalInsightsPreferences()
{
    QPointer self(this);
    try {
        // A restore already begun has to finish first, or sharedMacdSymbol() below could still
        // find nothing and the stored symbol would win.
        if (m_selection && m_selection->restoreStarted()) {
            // Only waits: the dashboard began the restore, so the key given here is unused.
            QCoro::Task<> restore = m_selection->restoreSharedSymbol(*m_inputs.preferences, QString(), std::nullopt);
            co_await std::move(restore);
            if (!self)
                co_return;
        }
        const MacdInsightsPreferences stored = readMacdInsightsPreferences(*m_inputs.preferences, email());
        if (!shown())
            co_return;
        const std::optional<MacdFocusRequest> &focus = m_host.macdFocus;
        m_state.mode = focus ? SignalHistoryMode::Macd : stored.mode;
        m_state.symbol = focus ? focus->symbol : sharedMacdSymbol().value_or(stored.symbol);
        m_state.timeframe = focus ? focus->timeframe : stored.timeframe;
        m_state.windowHours = stored.windowHours;
        m_state.showLegend = stored.showLegend;
        // Set before the shared selection is touched, so that its listener compares against the
        // restored symbol.
        m_state.preferencesLoaded = true;
        if (focus)
            fitMacdWindowToTimeframe(m_state, focus->timeframe);
        Q_EMIT changed();
        if (!m_state.symbol.isEmpty() && m_selection)
            m_selection->selectSharedSymbolIfUnset(m_state.symbol);
    } catch (const std::exception &error) {
        debugLog(u"Error loading signal history preferences: "_s + failureOf(error));
        if (!self)
            co_return;
        // Counts as loaded after a failure too. Host changes, shared symbol changes and the
        // refresh timer all wait for this flag and would otherwise stay off.
        if (shown())
            m_state.preferencesLoaded = true;
    }
    if (!self)
        co_return;
    // Runs after a failed read as well, with the values the state holds then.
    QCoro::Task<> load = loadMacdSignalInsights();
    co_await std::move(load);
}

// A failed write is logged and nothing more: the state in memory stays in force and the load goes
// on.
void MacdSignalInsightsController::saveMacdSignalInsightsPreferences()
{
    if (!writeMacdInsightsPreferences(*m_inputs.preferences, email(), m_state, ownsLegend()))
        debugLog(u"Unable to save signal history preferences: the preferences file could not be written"_s);
}

// One load runs at a time. A silent load leaves the loading flag alone, and keepView leaves zoom,
// visible range and selection as they are; the timers ask for both.
QCoro::Task<> MacdSignalInsightsController::loadMacdSignalInsights(bool silent, bool keepView)
{
    if (!shown())
        co_return;
    if (m_state.loadInFlight) {
        // The running load serves a second call for the same request. If symbol, timeframe or
        // another part of the key has changed since, the running loop is told to go round again
        // instead of a second one starting beside it.
        if (requestKey() != m_state.inFlightKey)
            m_state.reloadRequested = true;
        co_return;
    }
    QPointer self(this);
    m_state.loadInFlight = true;
    if (!silent)
        setMacdSignalInsightsLoading(true);
    // An unexpected exception is held back until the flags below are reset. If it left from here,
    // loadInFlight would stay set and each later load would return at once.
    std::exception_ptr unexpected;
    try {
        QCoro::Task<> loop = runLoadLoop(silent, keepView);
        co_await std::move(loop);
    } catch (...) {
        unexpected = std::current_exception();
    }
    if (!self)
        co_return; // gone: nothing of the state is touched
    m_state.inFlightKey.reset();
    m_state.loadInFlight = false;
    if (shown() && !silent)
        setMacdSignalInsightsLoading(false);
    // Reached after a failed load and one without a token too, so the refreshes go on.
    scheduleMacdRefresh();
    if (unexpected)
        std::rethrow_exception(unexpected);
}

// Goes round until an answer fits the request in force, or a fetch fails with nothing new asked
// for. Each round takes its key and query afresh from the state.
QCoro::Task<> MacdSignalInsightsController::runLoadLoop(bool silent, bool keepView)
{
    Q_UNUSED(silent);
    QPointer self(this);
    while (shown()) {
        // Cleared before the request is built: a change up to here is part of this round, and one
        // made later sets the flag again.
        m_state.reloadRequested = false;
        m_state.inFlightKey = requestKey();
        const std::optional<QString> bearer = token();
        if (!bearer)
            co_return;
        // A copy of what is asked, to compare with the state after the wait. The last field is the
        // time before which older rows are wanted; left empty, it sets no such limit.
        const SignalHistoryQuery asked{*bearer, m_state.mode, m_state.symbol, m_state.timeframe, timeZone(),
                                       m_state.windowHours, std::nullopt};
        QJsonObject answer;
        bool answered = false;
        try {
            QCoro::Task<QJsonObject> fetch = m_inputs.fetch(asked);
            answer = co_await std::move(fetch);
            answered = true;
        } catch (const std::exception &error) {
            debugLog(u"Error loading scanner signal history: "_s + failureOf(error));
        }
        if (!self || !shown())
            co_return;
        // A failed fetch is repeated at once only if something else was asked for in the meantime.
        // Otherwise the old answer stays, and the next timer tries again.
        if (!answered) {
            if (m_state.reloadRequested)
                continue;
            co_return;
        }
        // Compares the state itself rather than relying on reloadRequested, so a change made
        // without a call to load is noticed too.
        const auto askedOtherwise = [&] {
            return m_state.mode != asked.mode || m_state.symbol != asked.symbol || m_state.timeframe != asked.timeframe
                   || m_state.windowHours != asked.windowHours || timeZone() != asked.timeZone;
        };
        if (askedOtherwise()) {
            m_state.reloadRequested = true;
            continue;
        }
        QCoro::Task<SharedMacdSampleTable> reading = readSampleTable(answer);
        const SharedMacdSampleTable table = co_await std::move(reading);
        if (!self || !shown())
            co_return;
        // Reading the table was a second wait, during which the request may have changed again.
        if (askedOtherwise()) {
            m_state.reloadRequested = true;
            continue;
        }
        applyMacdResponse(answer, table, keepView);
        // A backend that keeps answering an unfitting timeframe would loop here forever.
        if (m_fitPasses < kMaxFitPasses
            && fitMacdTimeframeToWindow(m_state, macdTextListOf(answer.value(u"available_timeframes"_s)))) {
            ++m_fitPasses;
            m_state.reloadRequested = true;
            Q_EMIT changed();
        } else {
            m_fitPasses = 0;
        }
        // Saved after the answer is applied, because applying it takes over the symbol and
        // timeframe the server answered with.
        saveMacdSignalInsightsPreferences();
        if (!m_state.reloadRequested)
            co_return;
    }
}

// The worker gets its own copy of the answer, which Qt shares cheaply, and so touches nothing of
// the controller.
QCoro::Task<SharedMacdSampleTable> MacdSignalInsightsController::readSampleTable(const QJsonObject &answer)
{
    return runOffThread<SharedMacdSampleTable>(
        [answer] { return std::make_shared<const MacdSampleTable>(MacdSampleTable::of(macdRowsOf(answer))); });
}

// Null when there is no answer. The fallback table isn't stored, so each call without a kept table
// reads the rows again.
SharedMacdSampleTable MacdSignalInsightsController::tableOfResponse() const
{
    if (m_table || !m_state.response)
        return m_table;
    // An answer set from outside the loads has no table yet.
    return std::make_shared<const MacdSampleTable>(MacdSampleTable::of(macdRowsOf(*m_state.response)));
}

// Answer, table and serial change together. The serial is how a waiting older-page load and the
// insights cache notice that the rows are no longer those they knew.
void MacdSignalInsightsController::replaceResponse(QJsonObject response, SharedMacdSampleTable table)
{
    m_state.response = std::move(response);
    m_table = std::move(table);
    ++m_state.responseSerial;
}

void MacdSignalInsightsController::applyMacdResponse(const QJsonObject &answer, const SharedMacdSampleTable &table,
                                                     bool keepView)
{
    // Noted before anything changes: the limits are overwritten below, and listeners of changed()
    // may move the views, while the reset needs the values from before.
    const double macdScale = m_macdView->value().zoom();
    const double timelineScale = m_timelineView->value().zoom();
    const double macdMax = m_state.macdMaxZoom;
    const double timelineMax = m_state.timelineMaxZoom;
    replaceResponse(answer, table);
    m_state.symbol = textOrEmpty(answer.value(u"symbol"_s));
    const QString timeframe = textOrEmpty(answer.value(u"timeframe"_s));
    // A missing or empty timeframe reads as "15m", so the refresh delay has a timeframe to work
    // with.
    m_state.timeframe = timeframe.isEmpty() ? u"15m"_s : timeframe;
    m_state.macdHasMoreHistory = m_state.timelineHasMoreHistory = hasMoreHistory(answer);
    // Indices and zoom belong to the rows they were made for, so a new view starts without a
    // selection and with the base limit of 8.
    if (!keepView) {
        m_state.macdSelectedIndex.reset();
        m_state.timelineSelectedIndex.reset();
        m_state.macdMaxZoom = m_state.timelineMaxZoom = 8.0;
        m_state.macdVisibleStart = 0;
        // The whole answer counts as visible until the view reports its range. Without rows the
        // end is -1, just before the start of 0.
        m_state.macdVisibleEnd = int(answer.value(u"data"_s).toArray().size()) - 1;
    }
    Q_EMIT changed();
    if (!keepView) {
        resetViewZoom(MacdInsightsChart::macd, macdScale, macdMax);
        resetViewZoom(MacdInsightsChart::timeline, timelineScale, timelineMax);
    }
}

// Sets the view anew without the change passing for a pan. Its listener runs while the value is
// set, and without the flag a view put at the left edge could ask for an older page.
void MacdSignalInsightsController::resetViewZoom(MacdInsightsChart chart, double scale, double maxZoom)
{
    const bool macd = chart == MacdInsightsChart::macd;
    bool &suppressed = macd ? m_state.macdViewSuppressed : m_state.timelineViewSuppressed;
    suppressed = true;
    const ViewTransform next = macdResetTransform(scale, maxZoom, chartWidth(chart));
    ViewTransformController &controller = view(chart);
    // An equal value is not set again, which spares the listeners a call.
    if (!(controller.value() == next))
        controller.setValue(next);
    if (macd) {
        m_macdArm.disarm();
    } else {
        m_timelineArm.disarm();
        m_state.timelineDragPointer.reset();
        m_state.timelineDragDistance = 0.0;
        m_state.timelineDragTriggered = false;
    }
    suppressed = false;
}

void MacdSignalInsightsController::cancelRefreshTimer()
{
    // The kind is cleared even when no timer exists, so whoever needs it has to read it first.
    m_timerKind = TimerKind::none;
    if (!m_refreshTimer)
        return;
    m_refreshTimer->stop();
    // Later: the timer may be the one whose timeout is running now.
    m_refreshTimer->deleteLater();
    m_refreshTimer = nullptr;
}

// The caller cancels the old timer first. This overwrites the pointer, and a timer still running
// would fire unseen beside the new one. One timer serves refresh, retry and resume, and the kind
// tells them apart.
void MacdSignalInsightsController::armTimer(std::chrono::milliseconds delay, TimerKind kind)
{
    m_refreshTimer = new QTimer(this);
    m_refreshTimer->setSingleShot(true);
    m_refreshTimer->setInterval(delay);
    m_timerKind = kind;
    connect(m_refreshTimer, &QTimer::timeout, this, [this] { fireRefreshTimer(); });
    m_refreshTimer->start();
}

// Cancels before the tests, so a call made while idle leaves no timer at all;
// onMacdActivityChanged sets one when activity returns.
void MacdSignalInsightsController::scheduleMacdRefresh(bool retry)
{
    cancelRefreshTimer();
    if (!shown() || !m_state.preferencesLoaded)
        return;
    if (m_inputs.activity && m_inputs.activity->idle())
        return;
    if (retry)
        armTimer(kRetryDelay, TimerKind::retry);
    else
        armTimer(nextCandleRefreshDelay(m_state.timeframe, kRefreshGrace, kShortestRefresh), TimerKind::refresh);
}

QCoro::Task<> MacdSignalInsightsController::fireRefreshTimer()
{
    // Read before cancelRefreshTimer() sets it to none; after that neither branch below would run.
    const TimerKind kind = m_timerKind;
    cancelRefreshTimer();
    if (kind == TimerKind::resume) {
        QCoro::Task<> resume = onMacdActivityResumeTimer();
        co_await std::move(resume);
    } else if (kind != TimerKind::none) {
        QCoro::Task<> refresh = onMacdRefreshTimer(kind == TimerKind::retry);
        co_await std::move(refresh);
    }
}

// Loads quietly and looks whether the server had anything new. If last_updated is the same as
// before, one more try follows after the retry delay; a failed load leaves the stamp alone and
// leads there as well.
QCoro::Task<> MacdSignalInsightsController::onMacdRefreshTimer(bool retry)
{
    QPointer self(this);
    const std::optional<QString> noted =
        m_state.response && m_state.response->contains(u"last_updated"_s)
            ? std::optional(textOrEmpty(m_state.response->value(u"last_updated"_s)))
            : std::nullopt;
    QCoro::Task<> load = loadMacdSignalInsights(true, true);
    co_await std::move(load);
    // A retry doesn't lead to another retry. The load has already set the timer for the next
    // candle, and that one stays.
    if (!self || !shown() || retry)
        co_return;
    const std::optional<QString> now =
        m_state.response && m_state.response->contains(u"last_updated"_s)
            ? std::optional(textOrEmpty(m_state.response->value(u"last_updated"_s)))
            : std::nullopt;
    // Replaces the refresh timer that the load has just set.
    if (now == noted)
        scheduleMacdRefresh(true);
}

// Going idle ends here with the timer cancelled. Coming back sets a short delay before the load,
// and a quick flip back to idle cancels that too.
void MacdSignalInsightsController::onMacdActivityChanged()
{
    cancelRefreshTimer();
    if (!shown() || !m_inputs.activity || m_inputs.activity->idle())
        return;
    armTimer(kResumeDelay, TimerKind::resume);
}

QCoro::Task<> MacdSignalInsightsController::onMacdActivityResumeTimer()
{
    if (!shown() || (m_inputs.activity && m_inputs.activity->idle()))
        co_return;
    // The load sets the next refresh when it ends, which takes up the chain that idleness broke.
    QCoro::Task<> load = loadMacdSignalInsights(true, true);
    co_await std::move(load);
}

// Also hears the changes this controller makes to the selection itself. The state already holds
// that symbol by then, so the comparison in canonical form ends the echo without another load.
void MacdSignalInsightsController::onMacdSharedSymbolChanged()
{
    if (!shown() || !m_state.preferencesLoaded)
        return;
    const std::optional<QString> shared = sharedMacdSymbol();
    if (!shared || shared == canonicalPairSymbol(m_state.symbol))
        return;
    m_state.symbol = *shared;
    Q_EMIT changed();
    saveMacdSignalInsightsPreferences();
    loadMacdSignalInsights();
}

// Without an answer the range is worked out for 0 rows.
IndexRange MacdSignalInsightsController::currentMacdVisibleRange() const
{
    const int rows = m_state.response ? int(m_state.response->value(u"data"_s).toArray().size()) : 0;
    const ViewTransform &t = m_macdView->value();
    return macdVisibleRange(rows, t.zoom(), t.tx(), chartWidth(MacdInsightsChart::macd));
}

void MacdSignalInsightsController::onMacdViewChanged()
{
    const ViewTransform transform = m_macdView->value();
    const double scale = transform.zoom();
    // The last scale is updated before any return, also while the view is suppressed. Otherwise
    // the zoom set by a reset would show up as the user's at the next pan.
    const bool zoomed = differsBeyondEpsilon(scale, m_state.macdLastScale);
    m_state.macdLastScale = scale;
    const IndexRange range = currentMacdVisibleRange();
    // Done even for a suppressed change, since the visible rows move in that case too.
    if (shown() && (range.first != m_state.macdVisibleStart || range.last != m_state.macdVisibleEnd)) {
        m_state.macdVisibleStart = range.first;
        m_state.macdVisibleEnd = range.last;
        Q_EMIT changed();
    }
    if (m_state.macdViewSuppressed)
        return;
    // The arm decides from the zoom and the offset whether this change asks for an older page.
    if (!m_macdArm.onTransform(zoomed, transform.tx()))
        return;
    // With a pointer down, the request is noted as part of its drag, where moveInsightDrag sees
    // it.
    if (m_state.macdDragPointer)
        m_state.macdDragTriggered = true;
    loadOlderMacdHistory(transform);
}

// Works as onMacdViewChanged does, but this chart keeps no visible range in the state.
void MacdSignalInsightsController::onTimelineViewChanged()
{
    const ViewTransform transform = m_timelineView->value();
    const double scale = transform.zoom();
    const bool zoomed = differsBeyondEpsilon(scale, m_state.timelineLastScale);
    m_state.timelineLastScale = scale;
    if (m_state.timelineViewSuppressed)
        return;
    if (!m_timelineArm.onTransform(zoomed, transform.tx()))
        return;
    if (m_state.timelineDragPointer)
        m_state.timelineDragTriggered = true;
    loadOlderSignalTimeline(transform);
}

// Decides for both charts, and vouches for what fetchOlderPage uses without asking: an answer, a
// token and a first row with a numeric time.
bool MacdSignalInsightsController::olderPageAllowed(SignalHistoryMode mode, bool loadingOlder, bool hasMore,
                                                    const std::optional<QDateTime> &lastRequest,
                                                    const ViewTransform &transform) const
{
    if (m_state.mode != mode || loadingOlder || !hasMore || !atLeftEdge(transform))
        return false;
    // Counted from the start of the last request, whether or not it succeeded, so a failing server
    // isn't asked at every move of the view.
    if (lastRequest && lastRequest->msecsTo(Clock::now()) < kOlderPageSpacing.count())
        return false;
    if (!m_state.response || !token())
        return false;
    const QList<QJsonObject> rows = macdRowsOf(*m_state.response);
    return !rows.isEmpty() && rows.first().value(u"timestamp_ms"_s).isDouble();
}

// Shared by both charts, which name their own fields through member pointers. The loading flag is
// still set on return: the caller clears it once the page is merged. A failed request and a
// controller that is gone both give nothing, so the caller checks for the latter itself.
QCoro::Task<std::optional<QJsonObject>> MacdSignalInsightsController::fetchOlderPage(OlderPageFields fields,
                                                                                   QString failureContext)
{
    QPointer self(this);
    // The dot binds tighter than the member pointer operator, so this reads as
    // m_state.*(fields.lastRequest). Setting the time before the fetch makes the spacing hold
    // during it.
    m_state.*fields.lastRequest = Clock::now();
    m_state.*fields.loading = true;
    Q_EMIT changed();
    // JSON numbers are doubles, which hold whole milliseconds since the epoch exactly at today's
    // size. The first row is the oldest, so the page ends before it.
    const qint64 before = qint64(macdRowsOf(*m_state.response).first().value(u"timestamp_ms"_s).toDouble());
    std::optional<QJsonObject> page;
    try {
        QCoro::Task<QJsonObject> fetch =
            m_inputs.fetch(SignalHistoryQuery{*token(), m_state.mode, m_state.symbol, m_state.timeframe, timeZone(),
                                              m_state.windowHours, before});
        page = co_await std::move(fetch);
    } catch (const std::exception &error) {
        debugLog(failureContext + failureOf(error));
    }
    if (!self)
        co_return std::nullopt;
    co_return page;
}

// Carries the view over to the zoom worked out for the longer history. As in resetViewZoom, the
// flag keeps the listener from taking this for a pan and asking for yet another page.
void MacdSignalInsightsController::rescalePagedView(MacdInsightsChart chart, double zoom, double scale)
{
    if (!differsBeyondEpsilon(zoom, scale))
        return;
    const bool macd = chart == MacdInsightsChart::macd;
    bool &suppressed = macd ? m_state.macdViewSuppressed : m_state.timelineViewSuppressed;
    suppressed = true;
    ViewTransformController &controller = view(chart);
    controller.setValue(macdPagedTransform(controller.value(), zoom, scale));
    (macd ? m_macdArm : m_timelineArm).disarm();
    suppressed = false;
}

QCoro::Task<> MacdSignalInsightsController::loadOlderSignalTimeline(ViewTransform transform)
{
    if (!olderPageAllowed(SignalHistoryMode::Signals, m_state.timelineLoadingOlder, m_state.timelineHasMoreHistory,
                          m_state.timelineLastOlderRequest, transform))
        co_return;
    QPointer self(this);
    // Answer, table and serial are noted before the wait, so the merge starts from the rows the
    // page was asked for.
    const quint64 startedFrom = m_state.responseSerial;
    const QJsonObject current = *m_state.response;
    const SharedMacdSampleTable currentTable = tableOfResponse();
    QCoro::Task<std::optional<QJsonObject>> fetch =
        fetchOlderPage({&MacdSignalInsightsState::timelineLoadingOlder, &MacdSignalInsightsState::timelineLastOlderRequest},
                       u"Error loading older Signal Timeline history: "_s);
    const std::optional<QJsonObject> page = co_await std::move(fetch);
    if (!self || !shown())
        co_return;
    // A full load that replaced the answer meanwhile wins.
    if (page && m_state.responseSerial == startedFrom) {
        const QList<QJsonObject> pageRows = macdRowsOf(*page);
        // An empty page means the history ends here. A failed one leaves the flag alone, so a
        // later pan can ask again.
        if (pageRows.isEmpty()) {
            m_state.timelineHasMoreHistory = false;
        } else {
            const int count = int(macdRowsOf(current).size());
            // Zoom is read after the wait, as the user may have changed it meanwhile.
            const double s = m_timelineView->value().zoom();
            const double z = rescaleZoomForCandleCount(count, count + int(pageRows.size()), s);
            // The page comes first in the table, as older rows stand before newer ones, and its
            // rows must line up with those of the merged answer.
            replaceResponse(mergeOlderTimelinePage(current, pageRows),
                            std::make_shared<const MacdSampleTable>(
                                MacdSampleTable::joined(MacdSampleTable::of(pageRows), *currentTable)));
            m_state.timelineHasMoreHistory = hasMoreHistory(*page);
            m_state.timelineMaxZoom = std::max(z, 8.0);
            // The selection stays on its sample, which moved back by the rows put in front: index
            // 5 becomes 105 after a page of 100.
            if (m_state.timelineSelectedIndex)
                *m_state.timelineSelectedIndex += int(pageRows.size());
            Q_EMIT changed();
            rescalePagedView(MacdInsightsChart::timeline, z, s);
        }
    }
    // Cleared after a failed or outdated page too, or no further page could be asked for.
    m_state.timelineLoadingOlder = false;
    Q_EMIT changed();
}

// Differs from the timeline in two ways. The page's table is read off the thread, which adds a
// second wait, and the merge reports how many rows it kept.
QCoro::Task<> MacdSignalInsightsController::loadOlderMacdHistory(ViewTransform transform)
{
    if (!olderPageAllowed(SignalHistoryMode::Macd, m_state.macdLoadingOlder, m_state.macdHasMoreHistory,
                          m_state.macdLastOlderRequest, transform))
        co_return;
    QPointer self(this);
    const quint64 startedFrom = m_state.responseSerial;
    const QJsonObject current = *m_state.response;
    const SharedMacdSampleTable currentTable = tableOfResponse();
    QCoro::Task<std::optional<QJsonObject>> fetch =
        fetchOlderPage({&MacdSignalInsightsState::macdLoadingOlder, &MacdSignalInsightsState::macdLastOlderRequest},
                       u"Error loading older MACD signal history: "_s);
    const std::optional<QJsonObject> page = co_await std::move(fetch);
    if (!self || !shown())
        co_return;
    SharedMacdSampleTable pageTable;
    // An empty page gets no table, and that is how the merge step below tells that the history has
    // ended.
    if (page && m_state.responseSerial == startedFrom && !macdRowsOf(*page).isEmpty()) {
        QCoro::Task<SharedMacdSampleTable> reading = readSampleTable(*page);
        pageTable = co_await std::move(reading);
        if (!self || !shown())
            co_return;
    }
    // Tested again because a full load may have replaced the answer while the page's table was
    // being read.
    if (page && m_state.responseSerial == startedFrom) {
        if (!pageTable) {
            m_state.macdHasMoreHistory = false;
        } else {
            const int count = int(macdRowsOf(current).size());
            const double s = m_macdView->value().zoom();
            MacdPageMerge merge = mergeOlderMacdPage(current, *currentTable, *page, *pageTable);
            // Scaled by the rows kept after the merge, not by the sum of both counts.
            const double z = rescaleZoomForCandleCount(count, merge.keptRows, s);
            replaceResponse(std::move(merge.response), std::make_shared<const MacdSampleTable>(std::move(merge.table)));
            m_state.macdHasMoreHistory = hasMoreHistory(*page);
            m_state.macdMaxZoom = std::max(z, 8.0);
            // Cleared rather than shifted: the merge decides which rows remain, so the number of
            // new rows doesn't tell where the sample went.
            m_state.macdSelectedIndex.reset();
            Q_EMIT changed();
            rescalePagedView(MacdInsightsChart::macd, z, s);
        }
    }
    m_state.macdLoadingOlder = false;
    Q_EMIT changed();
}

// The empty answer and table stand in until there is a response. The result refers to the cache
// and not to the table, which may be released on return; it holds until a call with another serial
// or profile list.
const MacdProfileInsights &MacdSignalInsightsController::profileInsights()
{
    static const QJsonObject noAnswer;
    static const MacdSampleTable noRows;
    const QJsonObject &answer = m_state.response ? *m_state.response : noAnswer;
    const SharedMacdSampleTable table = tableOfResponse();
    return m_insights.insightsFor(m_state.responseSerial, table ? *table : noRows, macdProfileKeysOf(answer));
}

// Follows the pointer rather than the view, so a pull can ask for an older page even if the
// transform doesn't change. The field pointers let the same drag functions serve both charts.
void MacdSignalInsightsController::trackOlderDrag(MacdInsightsChart chart, const ChartPointerEvent &event)
{
    if (chart == MacdInsightsChart::breadth)
        return;
    const bool macd = chart == MacdInsightsChart::macd;
    const InsightDragFields fields = macd ? InsightDragFields{&m_state.macdDragPointer, &m_state.macdDragDistance,
                                                             &m_state.macdDragTriggered}
                                          : InsightDragFields{&m_state.timelineDragPointer,
                                                              &m_state.timelineDragDistance,
                                                              &m_state.timelineDragTriggered};
    switch (event.phase) {
    case PointerPhase::Down:
        beginInsightDrag(fields, event.id, event.kind, event.buttons);
        return;
    case PointerPhase::Move:
    case PointerPhase::LongPressMove: {
        const ViewTransform transform = view(chart).value();
        if (!moveInsightDrag(fields, event.id, event.kind, event.buttons, event.delta.x(), transform.tx()))
            return;
        if (macd) {
            // Disarmed before loading, so that the view change from the same movement doesn't ask
            // a second time.
            m_macdArm.disarm();
            loadOlderMacdHistory(transform);
        } else {
            m_timelineArm.disarm();
            loadOlderSignalTimeline(transform);
        }
        return;
    }
    // These neither begin nor end a drag; phases not named here end it.
    case PointerPhase::Hover:
    case PointerPhase::LongPressStart:
        return;
    default:
        endInsightDrag(fields, event.id);
        return;
    }
}

// No index clears the selection. Choosing the same sample again emits nothing, so repeated pointer
// moves over it cost no update.
void MacdSignalInsightsController::selectSample(MacdInsightsChart chart, std::optional<int> index)
{
    if (!shown() || chart == MacdInsightsChart::breadth)
        return;
    std::optional<int> &field =
        chart == MacdInsightsChart::macd ? m_state.macdSelectedIndex : m_state.timelineSelectedIndex;
    if (field == index)
        return;
    field = index;
    Q_EMIT changed();
}

// The height belongs to the key stored with it, so both are set together. No changed() follows,
// and storing a height doesn't itself set off an update.
void MacdSignalInsightsController::storeReadoutHeight(const QString &key, double height)
{
    m_state.labelCacheKey = key;
    m_state.labelCacheValue = height;
}

} // namespace vantorel
