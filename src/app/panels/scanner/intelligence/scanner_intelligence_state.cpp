/*
 * Keeps one panel's fields in step with the stored record, the shared coin selection and the
 * backend's answers. start() applies the record before it requests a load, so the first request
 * already carries the stored choices; the periodic refresh is armed after that load.
 * requestScannerIntelligence joins a running load of the same key or starts a new one, and an
 * answer is adopted only while its generation is the newest and the panel is shown. Changes to the
 * fields are announced by changed(). close() is final: start() does nothing after it.
 */
#include "panels/scanner/intelligence/scanner_intelligence_state.h"

#include <chrono>
#include <exception>
#include <utility>

#include <QJsonArray>
#include <QTimer>

#include "alerts/jitter_duration.h"
#include "alerts/stringify_value.h"
#include "chart/drawings/pending_write.h"
#include "chart/indicators/smc/smc_access.h"
#include "foundation/clock.h"
#include "foundation/debug_log.h"
#include "foundation/navigation/after_frame.h"
#include "foundation/net/api_error.h"
#include "foundation/session/activity_tracker.h"
#include "foundation/session/session_store.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/values/off_thread.h"
#include "panels/scanner/intelligence/scanner_intelligence_preferences.h"
#include "panels/scanner/intelligence/scanner_intelligence_requests.h"
#include "panels/scanner/scanner_json_lists.h"
#include "panels/scanner/scanner_timeframes.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace vantorel {
namespace {
const QString kAll = u"ALL"_s;
constexpr std::chrono::microseconds kRefreshPeriod = 73s;
constexpr std::chrono::milliseconds kResumeDelay = 900ms;

QString freshCaptureKey()
{
    // Shared by the panels of the process, so each gets its own key: the first ends in 1, the next
    // in 2.
    static int issued = 0;
    return u"scanner-intelligence-capture-"_s + QString::number(++issued);
}

// The answer's text member, none when it is missing or null.
std::optional<QString> optionalTextOf(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (value.isNull() || value.isUndefined())
        return std::nullopt;
    return stringifyValue(QVariant(value));
}
} // namespace

// Built on the first call and returned by reference. intelligenceViewNamed searches this list, so
// a view left out of it would have a name that cannot be read back.
const QList<IntelligenceView> &intelligenceViews()
{
    static const QList<IntelligenceView> views{
        IntelligenceView::Rotation,   IntelligenceView::Funnel,   IntelligenceView::Replay,
        IntelligenceView::Leaders,    IntelligenceView::Confluence, IntelligenceView::Outcomes,
        IntelligenceView::RecentBreakouts};
    return views;
}

QString intelligenceViewName(IntelligenceView view)
{
    switch (view) {
    case IntelligenceView::Rotation:
        return u"rotation"_s;
    case IntelligenceView::Funnel:
        return u"funnel"_s;
    case IntelligenceView::Replay:
        return u"replay"_s;
    case IntelligenceView::Leaders:
        return u"leaders"_s;
    case IntelligenceView::Confluence:
        return u"confluence"_s;
    case IntelligenceView::Outcomes:
        return u"outcomes"_s;
    case IntelligenceView::RecentBreakouts:
        return u"recentBreakouts"_s;
    }
    // Reached only by a value outside the enumeration, such as a cast integer, since every
    // enumerator returns above.
    return u"leaders"_s;
}

// Compares with the names intelligenceViewName gives instead of keeping a second table, so writing
// and reading a name cannot drift apart. The match is exact: "Leaders" gives none.
std::optional<IntelligenceView> intelligenceViewNamed(const QString &name)
{
    for (const IntelligenceView view : intelligenceViews()) {
        if (intelligenceViewName(view) == name)
            return view;
    }
    return std::nullopt;
}

bool isMarketWideView(IntelligenceView view)
{
    // Defined by exclusion: a view added to the enumeration counts as market-wide until it is
    // named here.
    return view != IntelligenceView::Replay && view != IntelligenceView::RecentBreakouts;
}

void RotationMapScroll::attach(std::function<void(double)> moveTo)
{
    m_moveTo = std::move(moveTo);
}

void RotationMapScroll::detach()
{
    m_moveTo = {};
    // Back to zero, so that the next view to attach does not inherit the position of the one that
    // left.
    m_offset = 0;
    m_maxOffset = 0;
}

void RotationMapScroll::report(double offset, double maxOffset)
{
    m_offset = offset;
    m_maxOffset = maxOffset;
}

bool RotationMapScroll::atEnd(double tolerance) const
{
    // With the default tolerance of 44, an offset of 960 out of 1000 is at the end (40 left),
    // while 950 is not (50 left).
    return !attached() || m_maxOffset - m_offset <= tolerance;
}

void RotationMapScroll::jumpToEnd()
{
    if (!attached())
        return;
    // A copy: the view may detach while it moves.
    const std::function<void(double)> moveTo = m_moveTo;
    // Recorded before the move, so that a report the view makes while moving has the last word.
    m_offset = m_maxOffset;
    moveTo(m_maxOffset);
}

const QString &ScannerIntelligenceState::preferencesKey()
{
    static const QString key = u"scanner_intelligence_preferences_v2"_s;
    return key;
}

// m_selection is read from m_host, not from the moved-from parameter, which relies on m_host being
// declared first. Nothing is connected or loaded until start(). Session and preferences are
// required because later code dereferences them without a check.
ScannerIntelligenceState::ScannerIntelligenceState(Inputs inputs, PanelHostInputs host, QObject *parent)
    : QObject(parent)
    , m_inputs(std::move(inputs))
    , m_host(std::move(host))
    , m_selection(m_host.scannerSelection)
    , m_captureBoundary(freshCaptureKey())
{
    Q_ASSERT(m_inputs.session && m_inputs.preferences);
}

ScannerIntelligenceState::~ScannerIntelligenceState()
{
    close();
}

// Runs the change on the live fields, brings the rotation readings back in line with the data, and
// signals once however many fields changed. It saves nothing and requests no load itself.
void ScannerIntelligenceState::update(const std::function<void(ScannerIntelligenceFields &)> &change)
{
    change(m_fields);
    // Fields set by hand may bring an answer whose readings the loads did not read.
    const QJsonValue rotation = m_fields.data ? m_fields.data->value(u"rotation"_s) : QJsonValue(QJsonValue::Undefined);
    // The readings are remade only when the list differs from the one they came from, so a mere
    // hover change does not read all the rows again on this thread.
    if (rotation.isUndefined())
        m_fields.rotationReadings.reset();
    else if (!m_fields.rotationReadings || rotation.toArray() != m_fields.rotationReadings->list)
        m_fields.rotationReadings = std::make_shared<const RotationReadings>(RotationReadings::read(rotation));
    Q_EMIT changed();
}

bool ScannerIntelligenceState::canSeeInternalTools() const
{
    if (m_inputs.canSeeInternalTools)
        return m_inputs.canSeeInternalTools();
    return isStaffSession(*m_inputs.session);
}

void ScannerIntelligenceState::setHostInputs(const PanelHostInputs &host)
{
    const int previousCounter = m_host.reloadCounter;
    m_host = host;
    // m_host already holds the new selection, but setSelection compares with m_selection and so
    // still notices the change. It runs before the reload check so that a load asks for the new
    // coin.
    setSelection(host.scannerSelection);
    if (host.reloadCounter != previousCounter && shown())
        requestScannerIntelligence();
}

// Any difference counts, a lower number too. Before start() the number is only stored, since the
// first load follows the preferences anyway.
void ScannerIntelligenceState::setReloadCounter(int counter)
{
    const int previous = m_host.reloadCounter;
    m_host.reloadCounter = counter;
    if (counter != previous && shown())
        requestScannerIntelligence();
}

void ScannerIntelligenceState::setSelection(ScannerSymbolSelection *selection)
{
    if (selection == m_selection)
        return;
    // Must come before the assignment: the old object is reached through m_selection.
    disconnectSelection();
    m_selection = selection;
    m_host.scannerSelection = selection;
    if (!shown())
        return;
    connectSelection();
    // Followed at once, because the new object may already hold another coin and need not signal
    // it.
    onScannerIntelligenceSelectionChanged();
}

void ScannerIntelligenceState::connectSelection()
{
    if (m_selection)
        connect(m_selection, &ScannerSymbolSelection::changed, this,
                &ScannerIntelligenceState::onScannerIntelligenceSelectionChanged);
}

void ScannerIntelligenceState::disconnectSelection()
{
    // The guarded pointer turns null when the selection object is destroyed, and then no
    // connection is left to remove.
    if (m_selection)
        disconnect(m_selection, nullptr, this, nullptr);
}

void ScannerIntelligenceState::start()
{
    if (m_started || m_closed)
        return;
    // Set before the calls below, because shown() depends on it and the preferences task runs at
    // once up to its first wait.
    m_started = true;
    connectSelection();
    if (m_inputs.activity) {
        // Taken before connecting, so that the first signal is compared with the state at the
        // start.
        m_idle = m_inputs.activity->idle();
        // The tracker reports more than idleness; only a flip of the idle flag counts here.
        connect(m_inputs.activity, &ActivityTracker::changed, this, [this] {
            if (m_inputs.activity->idle() == m_idle)
                return;
            m_idle = m_inputs.activity->idle();
            onScannerIntelligenceActivityChanged();
        });
    }
    // Not awaited: a QCoro task starts at once and runs on after its handle is dropped.
    loadScannerIntelligencePreferences();
}

void ScannerIntelligenceState::close()
{
    if (m_closed)
        return;
    m_closed = true;
    // First, so that an answer still on its way changes nothing.
    ++m_loadGeneration;
    disconnectSelection();
    cancelRefreshTimer();
    if (m_inputs.activity)
        disconnect(m_inputs.activity, nullptr, this, nullptr);
    m_rotationScroll.detach();
}

// An empty token counts as none, and without a token runScannerIntelligenceLoad fetches nothing.
std::optional<QString> ScannerIntelligenceState::token() const
{
    const std::optional<QString> &value = m_inputs.session->token();
    if (!value || value->isEmpty())
        return std::nullopt;
    return value;
}

// The order matters: the shared selection is restored before it is consulted, the record is
// applied before its coin is offered, and the timeframe and view are corrected before the first
// request is built. The panel may be destroyed or closed during a wait, so both are checked
// afterwards.
QCoro::Task<> ScannerIntelligenceState::loadScannerIntelligencePreferences()
{
    QPointer self(this);
    if (m_selection && m_selection->restoreStarted()) {
        // Only waits: the dashboard began the restore, so the store and key given here are unused.
        QCoro::Task<> restore = m_selection->restoreScannerSelection(*m_inputs.preferences, QString());
        co_await std::move(restore);
        if (!self)
            co_return;
    }
    if (!shown())
        co_return;

    if (const std::optional<QString> record = m_inputs.preferences->getString(preferencesKey()))
        applyScannerIntelligencePreferences(*record, m_fields);

    ScannerIntelligenceFields &f = m_fields;
    if (ScannerSymbolSelection *selection = m_selection) {
        const bool allCoins = vantorel::isMarketWideView(f.view) || f.view == IntelligenceView::RecentBreakouts;
        // Only the Replay view offers its own coin here; the others offer the filter. The
        // selection is then read back, and a coin it holds replaces the record's in the matching
        // field.
        selection->selectSymbolIfUnset(allCoins ? std::optional<QString>(f.rotationSymbolFilter) : f.symbol);
        selection->adoptDetailSymbol(f.symbol);
        if (selection->symbol())
            f.rotationSymbolFilter = *selection->symbol();
        if (selection->detailSymbol())
            f.symbol = selection->detailSymbol();
    }
    // Until this is set, onScannerIntelligenceSelectionChanged ignores signals, so one raised by
    // the calls above cannot save half-settled fields.
    f.preferencesLoaded = true;
    if (f.timeframe && !timeframeFitsWindow(*f.timeframe, f.windowHours))
        f.timeframe.reset();
    // A stored view that this session may not see is replaced before the first request, which
    // would otherwise only raise the lifecycle counter.
    if (f.view == IntelligenceView::RecentBreakouts) {
        if (canSeeInternalTools())
            f.lifecycleViewOpened = true;
        else
            f.view = IntelligenceView::Rotation;
    }
    Q_EMIT changed();

    QCoro::Task<> first = requestScannerIntelligence();
    co_await std::move(first);
    // Armed after the first load has ended, so the first tick is a full interval away from it. The
    // token is asked for again because it may have gone during the wait.
    if (self && shown() && token())
        armScannerIntelligenceRefresh();
}

void ScannerIntelligenceState::saveScannerIntelligencePreferences()
{
    // A failed write is only logged: the fields stay as they are, and the next save writes the
    // whole record again.
    if (!m_inputs.preferences->setString(preferencesKey(), scannerIntelligencePreferencesText(m_fields)))
        debugLog(u"Unable to save Scanner Intelligence preferences: the preferences file could not be written"_s);
}

QString ScannerIntelligenceState::viewParameter() const
{
    return intelligenceViewName(m_fields.view);
}

// Absent texts become empty ones, so an absent and an empty symbol share a key, just as they
// produce the same query.
QString ScannerIntelligenceState::requestKey() const
{
    return QStringList{m_fields.symbol.value_or(QString()), m_fields.timeframe.value_or(QString()),
                       QString::number(m_fields.windowHours), viewParameter()}
        .join(u'|');
}

QCoro::Task<> ScannerIntelligenceState::requestScannerIntelligence(bool silent)
{
    if (m_fields.view == IntelligenceView::RecentBreakouts) {
        // The Breakout Lifecycle view loads for itself.
        if (shown()) {
            m_fields.loading = false;
            ++m_fields.lifecycleReloadCounter;
            Q_EMIT changed();
        }
        co_return;
    }
    const QString key = requestKey();
    // The caller joins the running load, and its own silent argument then has no effect.
    if (m_inFlightLoad && m_inFlightKey == key) {
        // A copy, because the member is cleared or replaced while this caller may still be
        // waiting.
        const std::shared_ptr<PendingWrite> running = m_inFlightLoad;
        co_await waitForWrite(running);
        co_return;
    }
    const auto done = std::make_shared<PendingWrite>();
    // Stored before the load starts, since the load runs at once and its changed() may lead to
    // another request. An older load of another key loses its place here but still releases its
    // own waiters.
    m_inFlightLoad = done;
    m_inFlightKey = key;
    // Not awaited as a task: every caller, this one too, waits for the shared completion.
    loadScannerIntelligence(silent, done);
    co_await waitForWrite(done);
}

QCoro::Task<> ScannerIntelligenceState::loadScannerIntelligence(bool silent, std::shared_ptr<PendingWrite> done)
{
    QPointer self(this);
    QCoro::Task<> run = runScannerIntelligenceLoad(silent);
    co_await std::move(run);
    // A newer load may hold the place by now; clearing it then would let a request with the newer
    // key start a second load instead of joining.
    if (self && m_inFlightLoad == done) {
        m_inFlightLoad.reset();
        m_inFlightKey.reset();
    }
    // Reached even when the panel is gone or the load was overtaken, since the waiters depend on
    // it. It uses only the coroutine's own parameter, no member.
    done->finish();
}

QCoro::Task<> ScannerIntelligenceState::runScannerIntelligenceLoad(bool silent)
{
    QPointer self(this);
    // Measured before the wait, because new data changes the map's extent; adoption needs to know
    // where the map stood when the load began.
    const bool mapAtEnd = m_rotationScroll.atEnd();
    // Makes every earlier load stale: if load 5 starts while load 4 waits, the answer to 4 no
    // longer passes the test in current.
    const int generation = ++m_loadGeneration;
    const std::optional<QString> requestedCoin = m_fields.symbol;
    // Kept: the refreshing flag goes off even when the panel is gone by then.
    const std::function<void(bool)> onRefreshingChanged = m_host.onRefreshingChanged;
    // Only a silent load with data on show sets refreshing; without data even a silent one counts
    // as loading.
    if (shown()) {
        m_fields.loadErrorText.reset();
        (!silent || !m_fields.data ? m_fields.loading : m_fields.refreshing) = true;
        Q_EMIT changed();
    }
    if (!silent && onRefreshingChanged)
        onRefreshingChanged(true);

    // Capturing by reference holds across the waits because the locals live in the coroutine's
    // frame. The panel pointer is tested first, since the other two tests read members.
    const auto current = [&] { return self && shown() && m_loadGeneration == generation; };
    QString failure;
    // Whatever is thrown stops here, so that the flags are still reset and the host still hears
    // that refreshing has ended.
    try {
        if (const std::optional<QString> bearer = token()) {
            const IntelligenceView view = m_fields.view;
            // Only the request says ALL for these two views; the symbol field keeps the replay
            // coin.
            const bool everyCoin = view == IntelligenceView::Outcomes || view == IntelligenceView::Confluence;
            QCoro::Task<QJsonObject> fetch =
                fetchScannerIntelligence(m_inputs.api, *bearer, everyCoin ? std::optional(kAll) : m_fields.symbol,
                                         m_fields.timeframe, m_inputs.session->timezone(), viewParameter(),
                                         m_fields.windowHours);
            QJsonObject answer = co_await std::move(fetch);
            // A week of readings takes milliseconds to read: never on this thread.
            std::shared_ptr<const RotationReadings> rotation;
            // A stale answer is not worth reading, so this is tested before the work is handed
            // over. The lambda takes its own copy of the list and shares no local with the worker
            // thread.
            if (current() && answer.contains(u"rotation"_s)) {
                QCoro::Task<std::shared_ptr<const RotationReadings>> reading =
                    runOffThread<std::shared_ptr<const RotationReadings>>([list = answer.value(u"rotation"_s)] {
                        return std::make_shared<const RotationReadings>(RotationReadings::read(list));
                    });
                rotation = co_await std::move(reading);
            }
            // Tested again, because the panel may have closed or a newer load begun while the
            // worker was reading.
            if (current())
                adoptScannerIntelligence(std::move(answer), requestedCoin, silent, mapAtEnd, std::move(rotation));
        }
    } catch (const std::exception &error) {
        failure = failureText(error);
    } catch (...) {
        failure = u"Unknown failure"_s;
    }
    // A default QString is null and stands for success; a text that is empty but not null would
    // still count as a failure.
    if (!failure.isNull()) {
        debugLog(u"Unable to load Scanner Intelligence: "_s + failure);
        if (current()) {
            m_fields.loadErrorText = failure;
            Q_EMIT changed();
        }
    }
    // An overtaken load leaves the flags to the newer one. That includes a refit, where the
    // adoption above has itself requested the next load.
    if (current()) {
        m_fields.loading = false;
        m_fields.refreshing = false;
        Q_EMIT changed();
    }
    if (!silent && onRefreshingChanged)
        onRefreshingChanged(false);
}

bool ScannerIntelligenceState::adoptScannerIntelligence(QJsonObject answer, const std::optional<QString> &requestedCoin,
                                                        bool silent, bool mapAtEnd,
                                                        std::shared_ptr<const RotationReadings> rotation)
{
    ScannerIntelligenceFields &f = m_fields;
    // Decides between two treatments of a differing coin: with a shared detail coin the foreign
    // replay is emptied, without one the answer's coin may be adopted below.
    const bool hasDetail = m_selection && m_selection->detailSymbol();
    const std::optional<QString> answerSymbol = optionalTextOf(answer, u"symbol"_s);
    if (hasDetail && f.view == IntelligenceView::Replay && answerSymbol != requestedCoin) {
        // Another coin's replay must not show under this one; its trade outcomes may.
        answer.insert(u"replay"_s, QJsonArray());
        answer.insert(u"follow_through_episodes"_s, QJsonObject());
        answer.insert(u"follow_through_summary"_s, QJsonValue::Null);
        answer.insert(u"last_updated"_s, QJsonValue::Null);
    }
    // Read now, because the answer is moved into the fields further down.
    const QStringList available = textListOf(answer.value(u"available_timeframes"_s));
    // The timeframe the backend used replaces the requested one; an answer that names none clears
    // it.
    f.timeframe = optionalTextOf(answer, u"timeframe"_s);
    // Fills in the coin the backend chose. ALL is no coin, and a coin changed during the wait is
    // kept.
    if (answerSymbol && *answerSymbol != kAll && f.symbol == requestedCoin && !hasDetail)
        f.symbol = answerSymbol;
    if (!rotation && answer.contains(u"rotation"_s))
        rotation = std::make_shared<const RotationReadings>(RotationReadings::read(answer.value(u"rotation"_s)));
    f.rotationReadings = std::move(rotation);
    f.data = std::move(answer);
    f.lastLoadedAt = Clock::now();
    // The index belongs to the old replay list; in a new one it could point at another entry or
    // past the end.
    f.replayHoverIndex.reset();
    f.replayHoverOffset.reset();
    Q_EMIT changed();
    if (m_selection)
        m_selection->adoptDetailSymbol(f.symbol);

    // No scrolling here: the data just adopted is about to be replaced. The load requested is not
    // silent, so its own adoption scrolls the map if Rotation is still the view.
    if (refitTimeframeToWindow(available)) {
        saveScannerIntelligencePreferences();
        requestScannerIntelligence();
        return true;
    }
    // A silent refresh moves the map only if it stood at its end when the load began, so a user
    // who scrolled back is not pulled away.
    if (f.view == IntelligenceView::Rotation && (!silent || mapAtEnd))
        scrollRotationMapToEnd();
    saveScannerIntelligencePreferences();
    return false;
}

bool ScannerIntelligenceState::refitTimeframeToWindow(const QStringList &availableTimeframes)
{
    ScannerIntelligenceFields &f = m_fields;
    if (!f.timeframe || timeframeFitsWindow(*f.timeframe, f.windowHours))
        return false;
    const std::optional<QString> largest = largestFittingTimeframe(availableTimeframes, f.windowHours);
    // Without the second test, a timeframe that is the largest on offer and still does not fit
    // would request a new load after each answer, without end.
    if (!largest || largest == f.timeframe)
        return false;
    f.timeframe = largest;
    Q_EMIT changed();
    return true;
}

void ScannerIntelligenceState::cancelRefreshTimer()
{
    if (!m_refreshTimer)
        return;
    m_refreshTimer->stop();
    // Later: the timer may be the one whose timeout is running now.
    m_refreshTimer->deleteLater();
    // Cleared at once, because the deferred deletion happens later and nobody should reach the
    // stopped timer until then.
    m_refreshTimer = nullptr;
}

// The periodic timer and the short resume timer share m_refreshTimer, so arming one replaces the
// other and at most one runs. While idle none is set; the return of activity leads back here.
void ScannerIntelligenceState::armScannerIntelligenceRefresh()
{
    cancelRefreshTimer();
    if (m_closed || (m_inputs.activity && m_inputs.activity->idle()))
        return;
    m_refreshTimer = new QTimer(this);
    // The interval is drawn once per arming, and the timer repeats with it until it is replaced.
    m_refreshTimer->setInterval(std::chrono::duration_cast<std::chrono::milliseconds>(jitterDuration(kRefreshPeriod)));
    connect(m_refreshTimer, &QTimer::timeout, this, &ScannerIntelligenceState::onRefreshTimerTick);
    m_refreshTimer->start();
}

void ScannerIntelligenceState::onRefreshTimerTick()
{
    // Silent, so data on show stays there. A tick that falls into a running load of the same key
    // joins it, so slow answers do not pile up requests.
    requestScannerIntelligence(true);
}

// Idleness stops the polling. Renewed activity starts a single 900 ms wait; if the user goes idle
// again after 500 ms, that wait is cancelled and nothing is loaded.
void ScannerIntelligenceState::onScannerIntelligenceActivityChanged()
{
    cancelRefreshTimer();
    if (m_closed || !m_inputs.activity || m_inputs.activity->idle())
        return;
    m_refreshTimer = new QTimer(this);
    m_refreshTimer->setSingleShot(true);
    m_refreshTimer->setInterval(kResumeDelay);
    connect(m_refreshTimer, &QTimer::timeout, this, &ScannerIntelligenceState::onActivityResumeTimeout);
    m_refreshTimer->start();
}

void ScannerIntelligenceState::onActivityResumeTimeout()
{
    if (!shown() || (m_inputs.activity && m_inputs.activity->idle()))
        return;
    // Catches up at once, then arming replaces the spent single-shot timer with the periodic one.
    requestScannerIntelligence(true);
    armScannerIntelligenceRefresh();
}

void ScannerIntelligenceState::onScannerIntelligenceSelectionChanged()
{
    ScannerIntelligenceFields &f = m_fields;
    // Before the record has been applied, the save below would overwrite the stored choices with
    // start values.
    if (!f.preferencesLoaded || !shown() || !m_selection)
        return;
    // A selection without a coin leaves the panel's own values in place instead of clearing them.
    const QString filter = m_selection->symbol().value_or(f.rotationSymbolFilter);
    const std::optional<QString> coin = m_selection->detailSymbol() ? m_selection->detailSymbol() : f.symbol;
    // Also ends the echo when the panel's own call to adoptDetailSymbol signals back with the coin
    // it already has.
    if (filter == f.rotationSymbolFilter && coin == f.symbol)
        return;
    // Worked out before f.symbol is overwritten below. In the other views a new coin is stored and
    // announced but requests no load here.
    const bool replayCoinChanged = coin != f.symbol && f.view == IntelligenceView::Replay;
    f.rotationSymbolFilter = filter;
    f.symbol = coin;
    if (replayCoinChanged) {
        // Emptied before the signal, so that the old coin's replay does not show under the new
        // coin while the load runs.
        f.data = withoutSymbolData(f.data);
        f.replayHoverIndex.reset();
        f.replayHoverOffset.reset();
    }
    Q_EMIT changed();
    saveScannerIntelligencePreferences();
    if (replayCoinChanged)
        requestScannerIntelligence();
}

void ScannerIntelligenceState::scrollRotationMapToEnd()
{
    const QPointer self(this);
    const auto step = [self] {
        if (self && self->shown())
            self->m_rotationScroll.jumpToEnd();
    };
    // Waiting for a frame gives the view time to lay out the new data and report its new extent; a
    // jump made now would aim at the old end.
    if (m_inputs.afterFrame)
        m_inputs.afterFrame(step);
    else
        runAfterFrame(this, step);
}

bool ScannerIntelligenceState::isMarketWideView() const
{
    // Qualified, because inside the class the plain name finds this member, which takes no view.
    return vantorel::isMarketWideView(m_fields.view);
}

std::optional<QJsonObject> ScannerIntelligenceState::withoutSymbolData(const std::optional<QJsonObject> &data)
{
    if (!data)
        return std::nullopt;
    // Works on a copy and leaves the other members, such as "rotation", untouched. Trade outcomes
    // go too, unlike in adoptScannerIntelligence, which keeps them.
    QJsonObject copy = *data;
    copy.insert(u"replay"_s, QJsonArray());
    copy.insert(u"trade_outcomes"_s, QJsonArray());
    copy.insert(u"follow_through_episodes"_s, QJsonObject());
    copy.insert(u"follow_through_summary"_s, QJsonValue::Null);
    copy.insert(u"last_updated"_s, QJsonValue::Null);
    return copy;
}

// This function and the three after it keep no result: each call applies the rules to the fields
// as they stand, so a caller asks again after changed().
QList<QJsonObject> ScannerIntelligenceState::filteredLeaders(bool limit) const
{
    return vantorel::filteredLeaders(m_fields, m_fields.data, limit);
}

bool ScannerIntelligenceState::leaderMatchesFilters(const QJsonObject &row) const
{
    return vantorel::leaderMatchesFilters(m_fields, row);
}

int ScannerIntelligenceState::compareLeaders(const QJsonObject &a, const QJsonObject &b) const
{
    return vantorel::compareLeaders(m_fields, a, b);
}

QJsonObject ScannerIntelligenceState::funnelForFilter() const
{
    return vantorel::funnelForFilter(m_fields, m_fields.data);
}

void ScannerIntelligenceState::onIntelligenceMenuSelected(const QString &value)
{
    const std::function<void()> *hook = value == u"csv"      ? &m_menuHooks.exportCsv
                                        : value == u"image"  ? &m_menuHooks.exportImage
                                        : value == u"alerts" ? &m_menuHooks.openAlertRules
                                                             : nullptr;
    // The second test matters because the panel may not have set the hook, and calling an empty
    // std::function throws.
    if (hook && *hook)
        (*hook)();
}

// The step is passed on without the shown() test that scrollRotationMapToEnd puts into its own, so
// a step that needs the panel on show tests that itself.
void ScannerIntelligenceState::runAfterNextFrame(std::function<void()> step)
{
    if (m_inputs.afterFrame)
        m_inputs.afterFrame(std::move(step));
    else
        runAfterFrame(this, std::move(step));
}

} // namespace vantorel
