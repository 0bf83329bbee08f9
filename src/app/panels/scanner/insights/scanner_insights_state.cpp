/*
 * Keeps the data and view settings of the scanner insights panel and decides when to fetch. start
 * loads the saved preferences and then the first answer; later changes of coin, window or reload
 * counter fetch again, and each full answer goes through applyAnswer, which replaces the shared
 * analysis object and emits changed. Reaching the old end of the tiles or a chart fetches an
 * earlier page and merges it in. Coroutines run on after their callers return, so they check after
 * waiting that the object still exists and is open. Viewport moves made by the code run under a
 * flag that keeps them from requesting older data.
 */
#include "panels/scanner/insights/scanner_insights_state.h"

#include <algorithm>
#include <exception>
#include <utility>

#include <QJsonArray>

#include "chart/base/chart_window.h"
#include "chart/base/pointer_tests.h"
#include "chart/base/view_transform_controller.h"
#include "dashboard/selection/linked_coin_controller.h"
#include "dashboard/selection/scanner_symbol_selection.h"
#include "foundation/clock.h"
#include "foundation/debug_log.h"
#include "foundation/navigation/after_frame.h"
#include "foundation/net/api_error.h"
#include "foundation/session/scoped_preference_key.h"
#include "foundation/session/session_store.h"
#include "foundation/settings/preferences_store.h"
#include "panels/scanner/insights/scanner_insights_requests.h"
#include "panels/scanner/insights/scanner_insights_rules.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
QString failureOf(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return failureText(e);
    } catch (...) {
        return u"Unknown failure"_s;
    }
}

// Restores adjustingViewports on every way out, failures too.
class AdjustingViewports
{
public:
    // The flag is set to false at the end, not to an earlier value, so two guards on one flag must
    // not overlap. It is held by reference and must outlive the guard.
    explicit AdjustingViewports(bool &flag) : m_flag(flag) { m_flag = true; }
    ~AdjustingViewports() { m_flag = false; }
    AdjustingViewports(const AdjustingViewports &) = delete;
    AdjustingViewports &operator=(const AdjustingViewports &) = delete;

private:
    bool &m_flag;
};
} // namespace

// These names are stored under viewKey, and applyPreferences compares with "line" when reading
// them back, so a change here needs the same change there.
QString scannerAnalysisViewName(ScannerAnalysisView view)
{
    return view == ScannerAnalysisView::Line ? u"line"_s : u"tiles"_s;
}

// Names the tiles as a drag target. Chart drags put their timeframe text in the same field, so
// this text must differ from any timeframe name.
const QString &ScannerSignalInsightsState::tilesTarget()
{
    static const QString target = u"tiles"_s;
    return target;
}

const QString &ScannerSignalInsightsState::symbolKey()
{
    static const QString key = u"dashboard_scanner_analysis_symbol"_s;
    return key;
}

const QString &ScannerSignalInsightsState::windowKey()
{
    static const QString key = u"dashboard_scanner_analysis_window"_s;
    return key;
}

const QString &ScannerSignalInsightsState::viewKey()
{
    static const QString key = u"dashboard_scanner_analysis_view"_s;
    return key;
}

const QString &ScannerSignalInsightsState::legendKey()
{
    static const QString key = u"dashboard_scanner_analysis_show_legend"_s;
    return key;
}

ScannerSignalInsightsState::ScannerSignalInsightsState(Services services, ScannerInsightsInputs inputs,
                                                       QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_inputs(std::move(inputs))
{
}

ScannerSignalInsightsState::~ScannerSignalInsightsState()
{
    close();
}

QString ScannerSignalInsightsState::keyOf(const QString &key) const
{
    // The email is read on each call, so saved values follow the account signed in at that moment;
    // without a session or email the scope is empty text.
    return scopedPreferenceKey(key, m_services.session ? m_services.session->email().value_or(QString()) : QString());
}

void ScannerSignalInsightsState::listenTo(ScannerSymbolSelection *selection)
{
    // Dropped first, so a replaced selection can no longer call this object. Passing null leaves
    // it listening to none.
    disconnect(m_selectionConnection);
    m_selection = selection;
    if (selection)
        m_selectionConnection = connect(selection, &ScannerSymbolSelection::changed, this,
                                        &ScannerSignalInsightsState::onScannerSignalInsightsSelectionChanged);
}

void ScannerSignalInsightsState::start()
{
    if (m_started)
        return;
    m_started = true;
    listenTo(m_inputs.symbolSelection);
    m_fields.loading = true;
    // The task starts at once and runs on after this local handle is gone, as QCoro tasks do, so
    // the coroutine has to watch the object's lifetime itself.
    QCoro::Task<> preferences = loadScannerSignalInsightsPreferences();
}

void ScannerSignalInsightsState::close()
{
    if (m_closed)
        return;
    m_closed = true;
    // Raising the generation makes a load in progress fail its current() check, so its answer is
    // dropped when it arrives.
    ++m_loadGeneration;
    disconnect(m_selectionConnection);
    m_tilesScroller.detach();
}

void ScannerSignalInsightsState::setInputs(ScannerInsightsInputs inputs)
{
    const ScannerInsightsInputs previous = std::exchange(m_inputs, std::move(inputs));
    if (!m_started || m_closed)
        return;
    if (m_inputs.symbolSelection != previous.symbolSelection) {
        listenTo(m_inputs.symbolSelection);
        onScannerSignalInsightsSelectionChanged();
    }
    const QString focus = m_inputs.focusSymbol.value_or(QString()).trimmed();
    // Compared after trimming, so only a real change to a non-empty focus acts. It can switch to
    // the lanes, but the coin itself is not set here.
    if (!focus.isEmpty() && focus != previous.focusSymbol.value_or(QString()).trimmed()) {
        if (m_inputs.showLanesOnFocus && m_fields.view != ScannerAnalysisView::Line) {
            m_fields.view = ScannerAnalysisView::Line;
            Q_EMIT changed();
            scheduleViewportSync(true);
        }
        saveScannerSignalInsightsPreferences();
    }
    // Until the preferences are loaded the coin and window are not settled, and
    // loadScannerSignalInsightsPreferences ends with a load of its own, so an early reload is not
    // needed.
    if (m_fields.preferencesLoaded && m_inputs.reloadCounter != previous.reloadCounter)
        QCoro::Task<> load = loadScannerSignalInsights();
}

QCoro::Task<> ScannerSignalInsightsState::loadScannerSignalInsightsPreferences()
{
    QPointer self(this);
    try {
        // Waiting for a restore under way lets applyPreferences offer and read symbols after it,
        // rather than in the middle of it.
        if (m_selection && m_selection->restoreStarted()) {
            // Only waits: the dashboard began the restore, so the store and key are unused.
            QCoro::Task<> restore = m_selection->restoreScannerSelection(*m_services.preferences, QString());
            co_await std::move(restore);
            if (!self)
                co_return;
        }
        if (m_closed)
            co_return;
        applyPreferences();
    } catch (...) {
        debugLog(u"Error loading Scanner Signal Insights preferences: "_s + failureOf(std::current_exception()));
        if (!self)
            co_return;
        // Marked loaded even after a failure, with the fields left as they are, so that selection
        // changes and reloads are no longer held back.
        m_fields.preferencesLoaded = true;
    }
    if (m_closed)
        co_return;
    if (m_selection && m_selection->detailSymbol() && *m_selection->detailSymbol() != m_fields.symbol)
        m_fields.symbol = *m_selection->detailSymbol();
    Q_EMIT changed();
    QCoro::Task<> load = loadScannerSignalInsights();
    co_await std::move(load);
}

// The focus coin outranks the saved one, and the result is offered to the selection before its
// detail symbol is read back. Whatever the selection then holds wins, so both agree on the coin.
void ScannerSignalInsightsState::applyPreferences()
{
    const PreferencesStore &store = *m_services.preferences;
    const std::optional<qint64> window = store.getInt(keyOf(windowKey()));
    const std::optional<QString> view = store.getString(keyOf(viewKey()));
    const bool legend = store.getBool(keyOf(legendKey())).value_or(true);
    const QString focus = m_inputs.focusSymbol.value_or(QString()).trimmed();
    const QString symbol = !focus.isEmpty() ? focus : store.getString(keyOf(symbolKey())).value_or(QString());
    if (m_selection) {
        const std::optional<QString> wanted = symbol.isEmpty() ? std::nullopt : std::optional(symbol);
        m_selection->selectSymbolIfUnset(wanted);
        m_selection->adoptDetailSymbol(wanted);
    }
    m_fields.symbol = m_selection && m_selection->detailSymbol() ? *m_selection->detailSymbol() : symbol;
    m_fields.windowHours = storedWindowHours(window);
    // A focus opens the lanes whatever view was saved; otherwise only the text "line" does, and a
    // missing or unknown value gives tiles.
    if (!focus.isEmpty())
        m_fields.view = ScannerAnalysisView::Line;
    else
        m_fields.view = view == u"line"_s ? ScannerAnalysisView::Line : ScannerAnalysisView::Tiles;
    m_fields.showLegend = legend;
    m_fields.preferencesLoaded = true;
}

void ScannerSignalInsightsState::saveScannerSignalInsightsPreferences()
{
    PreferencesStore &store = *m_services.preferences;
    store.setString(keyOf(symbolKey()), m_fields.symbol);
    store.setInt(keyOf(windowKey()), m_fields.windowHours);
    store.setString(keyOf(viewKey()), scannerAnalysisViewName(m_fields.view));
    store.setBool(keyOf(legendKey()), m_fields.showLegend);
}

void ScannerSignalInsightsState::setScannerSignalInsightsLoading(bool loading)
{
    if (m_closed)
        return;
    m_fields.loading = loading;
    Q_EMIT changed();
    // The host is told after the frame, outside the current call, so the closed flag is checked
    // again and the callback is looked up at that time, since the inputs may have changed
    // meanwhile.
    runAfterFrame(this, [this, loading] {
        if (!m_closed && m_inputs.onRefreshingChanged)
            m_inputs.onRefreshingChanged(loading);
    });
}

// Only the newest load counts. If load 1 is waiting when a window change starts load 2, answer 1
// finds generation 2 instead of 1 and is dropped; it also leaves the loading flag alone, because
// load 2 still needs it.
QCoro::Task<> ScannerSignalInsightsState::loadScannerSignalInsights()
{
    if (m_closed)
        co_return;
    QPointer self(this);
    const int generation = ++m_loadGeneration;
    // Copied, because the field may name another coin by the time the answer is compared.
    const QString requested = m_fields.symbol;
    // self is tested first so that the members are not read after deletion.
    const auto current = [&] { return self && !m_closed && m_loadGeneration == generation; };
    setScannerSignalInsightsLoading(true);
    const std::optional<QString> token = m_services.session ? m_services.session->token() : std::nullopt;
    if (!token || token->isEmpty()) {
        if (current())
            setScannerSignalInsightsLoading(false);
        co_return;
    }
    try {
        QCoro::Task<QJsonObject> fetch = fetchScannerSignalAnalysis(
            m_services.api, *token, requested, m_services.session->timezone(), m_fields.windowHours);
        QJsonObject answer = co_await std::move(fetch);
        if (!current())
            co_return;
        applyAnswer(std::move(answer), requested);
    } catch (...) {
        const QString failure = failureOf(std::current_exception());
        if (current())
            debugLog(u"Error loading Scanner Signal Insights: "_s + failure);
    }
    if (current())
        setScannerSignalInsightsLoading(false);
}

// When the selection holds a detail symbol, an answer for another coin keeps its lists but loses
// its readings, and the shown coin stays. Without one the answered coin is adopted, so an empty
// request takes whatever coin the answer names.
void ScannerSignalInsightsState::applyAnswer(QJsonObject answer, const QString &requested)
{
    const QString answered = answer.value(u"symbol"_s).toVariant().toString();
    const bool hasDetail = m_selection && m_selection->detailSymbol().has_value();
    const bool otherCoin = hasDetail && answered != requested;
    const std::optional<int> window = answerWindowHours(answer.value(u"window_hours"_s));
    // Read before the answer is moved away in the next statement; a value that is not a boolean
    // counts as false.
    m_fields.hasMoreHistory = !otherCoin && answer.value(u"has_more_history"_s).isBool()
                              && answer.value(u"has_more_history"_s).toBool();
    m_fields.analysis = std::make_shared<const QJsonObject>(otherCoin ? withoutSymbolData(answer) : std::move(answer));
    if (!hasDetail)
        m_fields.symbol = answered;
    // Has to come before changed is emitted, since a listener that asks for a new chart would
    // otherwise get it at the old base scale.
    captureRelativeZooms();
    m_fields.hoveredReading.reset();
    m_fields.hoverPosition.reset();
    if (window)
        m_fields.windowHours = *window;
    Q_EMIT changed();
    // Done once the field is set: a selection signal raised here finds its detail equal to
    // m_fields.symbol and returns without loading again.
    if (m_selection)
        m_selection->adoptDetailSymbol(m_fields.symbol.isEmpty() ? std::nullopt : std::optional(m_fields.symbol));
    resetOlderHistoryDrag();
    scheduleViewportSync(true);
    saveScannerSignalInsightsPreferences();
}

// Takes an answer without a request, passing the answer's own symbol as the requested one so that
// it is not treated as another coin's.
void ScannerSignalInsightsState::adoptAnswer(QJsonObject answer)
{
    const QString symbol = answer.value(u"symbol"_s).toString();
    m_fields.preferencesLoaded = true;
    m_fields.loading = false;
    applyAnswer(std::move(answer), symbol);
}

// Divides each zoom by its base before the bases are cleared: zoom 6 on base 2 is kept as 3, and
// syncViewports later applies that 3 to the new base.
void ScannerSignalInsightsState::captureRelativeZooms()
{
    m_fields.savedRelativeZooms.clear();
    for (const auto &[timeframe, transform] : m_chartTransforms)
        m_fields.savedRelativeZooms.insert(timeframe,
                                           transform->value().zoom() / m_fields.baseScales.value(timeframe, 1.0));
    m_fields.maxScales.clear();
    m_fields.baseScales.clear();
    m_fields.currentScales.clear();
    m_fields.awayFromStart.clear();
}

void ScannerSignalInsightsState::onScannerSignalInsightsSelectionChanged()
{
    // Ignored before the preferences are in, since their loading reads the detail symbol itself.
    if (m_closed || !m_fields.preferencesLoaded || !m_selection)
        return;
    const std::optional<QString> detail = m_selection->detailSymbol();
    if (!detail || *detail == m_fields.symbol)
        return;
    clearAnalysisForSymbol(*detail);
    saveScannerSignalInsightsPreferences();
    QCoro::Task<> load = loadScannerSignalInsights();
}

void ScannerSignalInsightsState::clearAnalysisForSymbol(const QString &symbol)
{
    m_fields.symbol = symbol;
    // A new object rather than an edit, so a pending older page sees that the analysis was
    // replaced and drops its rows.
    if (m_fields.analysis)
        m_fields.analysis = std::make_shared<const QJsonObject>(withoutSymbolData(*m_fields.analysis));
    m_fields.hoveredReading.reset();
    m_fields.hoverPosition.reset();
    Q_EMIT changed();
}

void ScannerSignalInsightsState::pickCoin(const QString &symbol)
{
    if (m_services.pickCoin)
        m_services.pickCoin(symbol);
    else
        LinkedCoinController::instance().pickCoin(symbol);
}

void ScannerSignalInsightsState::chooseCoin(const std::optional<QString> &symbol)
{
    if (!symbol || m_closed)
        return;
    // Comes before the comparison: if this call changes the selection at once, the handler has
    // already switched coin and started the load, and the equal branch avoids a second one.
    pickCoin(*symbol);
    if (*symbol == m_fields.symbol) {
        if (m_selection)
            m_selection->selectScannerSymbol(*symbol);
        return;
    }
    // Sets the coin before the selection is told, so the selection's signal finds nothing to
    // change and this method starts the only load.
    clearAnalysisForSymbol(*symbol);
    if (m_selection)
        m_selection->selectScannerSymbol(*symbol);
    saveScannerSignalInsightsPreferences();
    QCoro::Task<> load = loadScannerSignalInsights();
}

void ScannerSignalInsightsState::chooseWindow(std::optional<int> hours)
{
    if (!hours || *hours == m_fields.windowHours || m_closed)
        return;
    m_fields.windowHours = *hours;
    Q_EMIT changed();
    saveScannerSignalInsightsPreferences();
    QCoro::Task<> load = loadScannerSignalInsights();
}

void ScannerSignalInsightsState::chooseView(ScannerAnalysisView view)
{
    if (view == m_fields.view || m_closed)
        return;
    m_fields.view = view;
    Q_EMIT changed();
    // Opening the lanes resets the charts to their newest end; opening the tiles only scrolls the
    // tiles to theirs.
    scheduleViewportSync(view == ScannerAnalysisView::Line);
    saveScannerSignalInsightsPreferences();
}

void ScannerSignalInsightsState::toggleLegend()
{
    m_fields.showLegend = !m_fields.showLegend;
    Q_EMIT changed();
    saveScannerSignalInsightsPreferences();
}

void ScannerSignalInsightsState::setHover(std::optional<QJsonObject> reading, std::optional<QPointF> position)
{
    if (!reading || !position) {
        clearHover();
        return;
    }
    if (m_fields.hoveredReading == reading && m_fields.hoverPosition == position)
        return;
    m_fields.hoveredReading = std::move(reading);
    m_fields.hoverPosition = position;
    Q_EMIT changed();
}

void ScannerSignalInsightsState::clearHover()
{
    if (!m_fields.hoveredReading && !m_fields.hoverPosition)
        return;
    m_fields.hoveredReading.reset();
    m_fields.hoverPosition.reset();
    Q_EMIT changed();
}

void ScannerSignalInsightsState::onTilesScrolled()
{
    // syncViewports scrolls the tiles itself, and that must not ask for older data.
    if (m_fields.adjustingViewports || !m_tilesScroller.attached())
        return;
    if (m_tilesScroller.offset() > kTilesAllowance)
        return;
    if (m_fields.olderDragPointer && m_fields.olderDragTarget == tilesTarget())
        m_fields.olderDragTriggered = true;
    QCoro::Task<> older = loadOlderScannerSignalInsights();
}

QStringList ScannerSignalInsightsState::timeframesOfAnalysis() const
{
    QStringList timeframes;
    if (!m_fields.analysis)
        return timeframes;
    for (const QJsonValue &item : m_fields.analysis->value(u"available_timeframes"_s).toArray()) {
        const QString text = item.isString() ? item.toString() : QString();
        if (!text.isEmpty() && !timeframes.contains(text))
            timeframes.append(text);
    }
    return timeframes;
}

// Fetches the page before the oldest known time and merges it in. At most one such request runs at
// a time, and requests are spaced by kOlderThrottleMs counted from their start, so a failed one
// delays the next too.
QCoro::Task<> ScannerSignalInsightsState::loadOlderScannerSignalInsights()
{
    if (m_fields.loadingOlder || !m_fields.hasMoreHistory || m_closed)
        co_return;
    const qint64 now = Clock::nowEpochMs();
    if (m_fields.lastOlderRequestAt && now - *m_fields.lastOlderRequestAt < kOlderThrottleMs)
        co_return;
    // Holding the pointer keeps the old analysis alive, so its address cannot be reused and the
    // later pointer comparison is reliable.
    const std::shared_ptr<const QJsonObject> startedFrom = m_fields.analysis;
    if (!startedFrom)
        co_return;
    const std::optional<qint64> before = olderPageBeforeTime(*startedFrom);
    const std::optional<QString> token = m_services.session ? m_services.session->token() : std::nullopt;
    if (!before || !token || token->isEmpty())
        co_return;
    QPointer self(this);
    m_fields.lastOlderRequestAt = now;
    m_fields.loadingOlder = true;
    Q_EMIT changed();
    try {
        QCoro::Task<QJsonObject> fetch = fetchScannerSignalAnalysis(
            m_services.api, *token, m_fields.symbol, m_services.session->timezone(), m_fields.windowHours, before);
        const QJsonObject page = co_await std::move(fetch);
        if (!self || m_closed)
            co_return;
        // Rows fetched for a replaced analysis may belong to another coin or window, so only the
        // loading mark is cleared.
        if (m_fields.analysis != startedFrom) {
            m_fields.loadingOlder = false;
            Q_EMIT changed();
            co_return;
        }
        QJsonArray newRows;
        for (const QJsonValue &row : page.value(u"data"_s).toArray()) {
            if (row.isObject())
                newRows.append(row);
        }
        // An empty page is taken as the end of the history; clearing the flag stops further
        // requests until a new answer sets it.
        if (newRows.isEmpty()) {
            m_fields.hasMoreHistory = false;
            m_fields.loadingOlder = false;
            Q_EMIT changed();
            co_return;
        }
        const QJsonArray currentRows = startedFrom->value(u"data"_s).toArray();
        QJsonArray merged = mergeOlderRows(newRows, currentRows);
        const int oldCount = distinctTimestampCount(currentRows);
        const int newCount = distinctTimestampCount(merged);
        QHash<QString, double> newBases;
        // The live zoom is used where a chart exists, else the stored base. The rescaled value
        // becomes the new base, so the present view counts as relative zoom 1 from now on.
        for (const QString &timeframe : timeframesOfAnalysis()) {
            const ViewTransformController *transform = existingChartTransform(timeframe);
            const double zoom = transform ? transform->value().zoom() : m_fields.baseScales.value(timeframe, 1.0);
            newBases.insert(timeframe, rescaleZoomForCandleCount(oldCount, newCount, zoom));
        }
        QJsonObject next = *startedFrom;
        next.insert(u"data"_s, std::move(merged));
        m_fields.analysis = std::make_shared<const QJsonObject>(std::move(next));
        m_fields.hasMoreHistory = page.value(u"has_more_history"_s).isBool()
                                  && page.value(u"has_more_history"_s).toBool();
        for (auto it = newBases.cbegin(); it != newBases.cend(); ++it) {
            m_fields.baseScales.insert(it.key(), it.value());
            // Raised along with the base, since syncViewports clamps to this limit and would
            // otherwise cut a larger base down.
            m_fields.maxScales.insert(it.key(), std::max(kDefaultMaxScale, it.value()));
        }
        m_fields.hoveredReading.reset();
        m_fields.hoverPosition.reset();
        Q_EMIT changed();
        {
            // While this guard lives, onChartTransformChanged records the new zooms but asks for
            // no further page.
            const AdjustingViewports adjusting(m_fields.adjustingViewports);
            for (auto it = newBases.cbegin(); it != newBases.cend(); ++it) {
                ViewTransformController *transform = existingChartTransform(it.key());
                if (!transform)
                    continue;
                const ViewTransform old = transform->value();
                const double zoom = old.zoom();
                // A chart first made during the signal above already starts at the new base and is
                // skipped here. Otherwise zoom 2 with base 4 scales the columns by 2.
                if (!differsBeyondEpsilon(it.value(), zoom))
                    continue;
                // The oldest end in view at the new scale.
                const ViewTransform scaled = old.scaledColumns(it.value() / zoom).withTx(0);
                if (!(scaled == old))
                    transform->setValue(scaled);
                m_fields.awayFromStart[it.key()].disarm();
            }
        }
        m_fields.loadingOlder = false;
        Q_EMIT changed();
    } catch (...) {
        const QString failure = failureOf(std::current_exception());
        debugLog(u"Error loading older Scanner Signal Insights: "_s + failure);
        if (!self)
            co_return;
        m_fields.loadingOlder = false;
        Q_EMIT changed();
    }
}

void ScannerSignalInsightsState::scheduleViewportSync(bool reset)
{
    runAfterFrame(this, [this, reset] {
        if (!m_closed)
            syncViewports(reset);
    });
}

void ScannerSignalInsightsState::syncViewports(bool reset)
{
    const AdjustingViewports adjusting(m_fields.adjustingViewports);
    if (m_tilesScroller.attached())
        m_tilesScroller.jumpToEnd();
    if (!reset)
        return;
    for (const auto &[timeframe, transform] : m_chartTransforms) {
        const double base = m_fields.baseScales.value(timeframe, 1.0);
        double relative = transform->value().zoom() / base;
        if (const auto saved = m_fields.savedRelativeZooms.constFind(timeframe);
            saved != m_fields.savedRelativeZooms.constEnd()) {
            relative = *saved;
            // Used once, so a later sync keeps the zoom the user has by then.
            m_fields.savedRelativeZooms.erase(saved);
        }
        // The inner max keeps the upper bound from falling below 1, as std::clamp requires.
        const double zoom = std::clamp(relative * base, 1.0, std::max(1.0, maxScaleOf(timeframe)));
        const auto key = m_chartKeys.constFind(timeframe);
        const std::optional<double> width = key != m_chartKeys.constEnd() && *key ? (*key)() : std::nullopt;
        // Shifts the content so its right end meets the right edge: width 400 at zoom 3 is 1200
        // wide and moves by -800. At zoom 1 or without a known width the view returns to identity.
        const ViewTransform value = zoom > 1 && width && *width > 0
                                        ? ViewTransform::uniform(zoom, -*width * (zoom - 1))
                                        : ViewTransform::identity();
        transform->setValue(value);
        m_fields.currentScales.insert(timeframe, value.zoom());
        m_fields.awayFromStart[timeframe].disarm();
    }
}

void ScannerSignalInsightsState::resetOlderHistoryDrag()
{
    m_fields.olderDragPointer.reset();
    m_fields.olderDragTarget.reset();
    m_fields.olderDragDistance = 0;
    m_fields.olderDragTriggered = false;
}

ViewTransformController &ScannerSignalInsightsState::chartTransform(const QString &timeframe)
{
    auto found = m_chartTransforms.find(timeframe);
    if (found != m_chartTransforms.end())
        return *found->second;
    auto transform = std::make_unique<ViewTransformController>();
    const double base = m_fields.baseScales.value(timeframe, 1.0);
    // Set before the signal is connected, so the starting value is not handled as a user's move.
    if (base > 1)
        transform->setValue(ViewTransform::uniform(base, 0));
    m_fields.currentScales.insert(timeframe, base > 1 ? base : 1.0);
    connect(transform.get(), &ViewTransformController::changed, this,
            [this, timeframe] { onChartTransformChanged(timeframe); });
    ViewTransformController &made = *transform;
    m_chartTransforms.emplace(timeframe, std::move(transform));
    return made;
}

ViewTransformController *ScannerSignalInsightsState::existingChartTransform(const QString &timeframe) const
{
    const auto found = m_chartTransforms.find(timeframe);
    return found == m_chartTransforms.end() ? nullptr : found->second.get();
}

void ScannerSignalInsightsState::setChartKey(const QString &timeframe, std::function<std::optional<double>()> width)
{
    m_chartKeys.insert(timeframe, std::move(width));
}

double ScannerSignalInsightsState::maxScaleOf(const QString &timeframe) const
{
    return m_fields.maxScales.value(timeframe, kDefaultMaxScale);
}

void ScannerSignalInsightsState::onChartTransformChanged(const QString &timeframe)
{
    const ViewTransformController *transform = existingChartTransform(timeframe);
    if (!transform)
        return;
    const double zoom = transform->value().zoom();
    // Read before it is overwritten; with no earlier value the zoom counts as unchanged.
    const double previous = m_fields.currentScales.value(timeframe, zoom);
    m_fields.currentScales.insert(timeframe, zoom);
    if (m_fields.adjustingViewports)
        return;
    if (!m_fields.awayFromStart[timeframe].onTransform(differsBeyondEpsilon(zoom, previous), transform->value().tx()))
        return;
    if (m_fields.olderDragPointer && m_fields.olderDragTarget == timeframe)
        m_fields.olderDragTriggered = true;
    QCoro::Task<> older = loadOlderScannerSignalInsights();
}

void ScannerSignalInsightsState::beginOlderDrag(int pointer, const QString &target, PointerKind kind, int buttons)
{
    if (!isPrimaryPointer(kind, buttons))
        return;
    m_fields.olderDragPointer = pointer;
    m_fields.olderDragTarget = target;
    m_fields.olderDragDistance = 0;
    m_fields.olderDragTriggered = false;
}

void ScannerSignalInsightsState::moveOlderDrag(int pointer, PointerKind kind, int buttons, double dx, double offset)
{
    if (m_fields.olderDragPointer != pointer)
        return;
    if (!isPrimaryPointer(kind, buttons)) {
        resetOlderHistoryDrag();
        return;
    }
    // Steps are summed, so 3 and then 4 count as 7 when the pull is tested; once triggered, the
    // drag asks for no more pages from here.
    m_fields.olderDragDistance += dx;
    if (m_fields.olderDragTriggered)
        return;
    const bool tiles = m_fields.olderDragTarget == tilesTarget();
    if (!isHorizontalPanStart(m_fields.olderDragDistance, offset, tiles ? kTilesAllowance : kChartAllowance))
        return;
    m_fields.olderDragTriggered = true;
    if (!tiles && m_fields.olderDragTarget)
        m_fields.awayFromStart[*m_fields.olderDragTarget].disarm();
    QCoro::Task<> older = loadOlderScannerSignalInsights();
}

} // namespace vantorel
