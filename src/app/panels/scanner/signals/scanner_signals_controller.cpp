/*
 * Holds the state behind the signals panel: the chosen symbol, sort, chart type and legend flag,
 * the last summary answer and a loading flag. start() hooks up the shared selection and reads the
 * stored preferences, which ends in the first load; later loads come from a new symbol or a new
 * reload counter. State is written to m_fields first, then changed() tells the screen, which reads
 * fields() and the lazily built display(). A counter raised by each load lets older loads see that
 * they are stale, and close() ends the cycle for good.
 */
#include "panels/scanner/signals/scanner_signals_controller.h"

#include <exception>
#include <utility>

#include "dashboard/panel_kit/toggle_show_legend.h"
#include "dashboard/selection/linked_coin_controller.h"
#include "dashboard/selection/scanner_symbol_selection.h"
#include "foundation/debug_log.h"
#include "foundation/navigation/after_frame.h"
#include "foundation/net/api_error.h"
#include "foundation/session/scoped_preference_key.h"
#include "foundation/session/session_store.h"
#include "foundation/settings/preferences_store.h"
#include "panels/scanner/signals/scanner_signals_requests.h"

using namespace Qt::StringLiterals;

namespace vantorel {

const QString &ScannerSignalsController::symbolKey()
{
    static const QString key = u"dashboard_scanner_signals_symbol"_s;
    return key;
}

const QString &ScannerSignalsController::sortKey()
{
    static const QString key = u"dashboard_scanner_signals_sort"_s;
    return key;
}

const QString &ScannerSignalsController::chartTypeKey()
{
    static const QString key = u"dashboard_scanner_signals_chart_type"_s;
    return key;
}

const QString &ScannerSignalsController::legendKey()
{
    static const QString key = u"dashboard_scanner_signals_show_legend"_s;
    return key;
}

ScannerSignalsController::ScannerSignalsController(Services services, PanelHostInputs host, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_host(std::move(host))
    , m_selection(m_host.scannerSelection)
{
    // Session and preferences are required. The two callbacks may be empty and then fall back to
    // the process-wide coin controller and runAfterFrame.
    Q_ASSERT(m_services.session && m_services.preferences);
}

ScannerSignalsController::~ScannerSignalsController()
{
    close();
}

const ScannerSignalsDisplay &ScannerSignalsController::display() const
{
    // Built on the first read after dropDisplay(), so several reads in one render share a single
    // result.
    if (!m_display)
        m_display = scannerSignalsDisplayOf(m_fields);
    return *m_display;
}

std::optional<bool> ScannerSignalsController::legendOverride() const
{
    // The workspace card hands over its toggle with its flag; the full-screen host neither.
    if (m_host.onToggleLegend)
        return m_host.showLegend;
    return std::nullopt;
}

bool ScannerSignalsController::legendVisible() const
{
    return legendOverride().value_or(m_fields.showLegend);
}

QString ScannerSignalsController::keyOf(const QString &key) const
{
    // The email is read on each call, so the same setting has a separate key per user and follows
    // the session's present one.
    return scopedPreferenceKey(key, m_services.session->email().value_or(QString()));
}

void ScannerSignalsController::start()
{
    if (m_started || m_closed)
        return;
    // Set before the calls below, because setScannerSignalsLoading() does nothing until shown() is
    // true.
    m_started = true;
    connectSelection();
    setScannerSignalsLoading(true);
    loadScannerSignalsPreferences();
}

void ScannerSignalsController::close()
{
    // A second call returns here, as when the panel closes the controller and the destructor does
    // so again. start() also checks m_closed, so a closed controller cannot be restarted.
    if (m_closed)
        return;
    m_closed = true;
    // First, so that an answer still on its way changes nothing.
    ++m_loadGeneration;
    disconnectSelection();
}

void ScannerSignalsController::connectSelection()
{
    if (m_selection)
        connect(m_selection, &ScannerSymbolSelection::changed, this,
                &ScannerSignalsController::onScannerSignalsSelectionChanged);
}

void ScannerSignalsController::disconnectSelection()
{
    // Cuts the connections from the selection to this object and leaves other listeners alone. The
    // QPointer is null once the selection is destroyed.
    if (m_selection)
        disconnect(m_selection, nullptr, this, nullptr);
}

void ScannerSignalsController::setSelection(ScannerSymbolSelection *selection)
{
    if (selection == m_selection)
        return;
    disconnectSelection();
    m_selection = selection;
    m_host.scannerSelection = selection;
    // Before start() the new selection is only stored; start() connects it.
    if (!shown())
        return;
    connectSelection();
    // The new selection may already hold another symbol and will not signal that, so it is
    // compared once by hand.
    onScannerSignalsSelectionChanged();
}

void ScannerSignalsController::setHostInputs(const PanelHostInputs &host)
{
    // The old counter and legend state are read before m_host is overwritten. setSelection() still
    // notices a new selection, since it compares with m_selection and not with m_host.
    const int previousCounter = m_host.reloadCounter;
    const bool legendChanged = host.showLegend != m_host.showLegend
                               || static_cast<bool>(host.onToggleLegend) != static_cast<bool>(m_host.onToggleLegend);
    m_host = host;
    setSelection(host.scannerSelection);
    if (legendChanged)
        Q_EMIT changed();
    if (host.reloadCounter != previousCounter && shown() && m_fields.preferencesLoaded)
        loadScannerSignals();
}

void ScannerSignalsController::setReloadCounter(int counter)
{
    const int previous = m_host.reloadCounter;
    m_host.reloadCounter = counter;
    // Before the preferences are read the counter is only recorded, because the load that follows
    // the reading covers it.
    if (counter != previous && shown() && m_fields.preferencesLoaded)
        loadScannerSignals();
}

void ScannerSignalsController::setData(std::optional<QJsonObject> data)
{
    m_fields.data = std::move(data);
    dropDisplay();
}

void ScannerSignalsController::dropDisplay()
{
    m_display.reset();
    // The screen compares this number with the one it last drew, so it must rise whenever the
    // cached display is dropped.
    ++m_displayGeneration;
}

void ScannerSignalsController::runAfterNextFrame(std::function<void()> step)
{
    if (m_services.afterFrame)
        m_services.afterFrame(std::move(step));
    else
        runAfterFrame(this, std::move(step));
}

QCoro::Task<> ScannerSignalsController::loadScannerSignalsPreferences()
{
    // The object may be destroyed while the coroutine is suspended, so self is tested after the
    // wait before any member is touched.
    QPointer self(this);
    if (m_selection && m_selection->restoreStarted()) {
        // Only waits: the dashboard began the restore, so the store and key given here are unused.
        QCoro::Task<> restore = m_selection->restoreScannerSelection(*m_services.preferences, QString());
        co_await std::move(restore);
        if (!self)
            co_return;
    }
    if (!shown())
        co_return;
    try {
        // The four reads finish before the first field is written, so a read that throws leaves
        // the fields as they were.
        const PreferencesStore &store = *m_services.preferences;
        const std::optional<QString> symbol = store.getString(keyOf(symbolKey()));
        const QString sort = storedSignalsSort(store.getString(keyOf(sortKey())));
        const std::optional<QString> chartType = store.getString(keyOf(chartTypeKey()));
        const std::optional<bool> legend = store.getBool(keyOf(legendKey()));
        m_fields.symbol = storedSignalsSymbol(symbol);
        if (m_selection) {
            // The stored symbol is only offered to the selection; a symbol already chosen there
            // wins and replaces it in the field. A change signalled by this call is ignored by the
            // listener, since preferencesLoaded is not set yet on the first run.
            m_selection->selectSymbolIfUnset(m_fields.symbol);
            if (m_selection->symbol())
                m_fields.symbol = *m_selection->symbol();
        }
        m_fields.sort = sort;
        m_fields.chartType = storedSignalsChartType(chartType);
        m_fields.showLegend = legend.value_or(true);
        dropDisplay();
    } catch (const std::exception &error) {
        debugLog(u"Error loading Scanner Signals preferences: "_s + failureText(error));
    }
    // Set after a failed read too: the selection listener, the reload counter and the spinner all
    // wait for it.
    m_fields.preferencesLoaded = true;
    // Picks up a symbol that was chosen while the listener was still ignoring changes, or that the
    // failed block did not reach.
    if (m_selection && m_selection->symbol() && *m_selection->symbol() != m_fields.symbol)
        m_fields.symbol = *m_selection->symbol();
    dropDisplay();
    Q_EMIT changed();
    QCoro::Task<> load = loadScannerSignals();
    co_await std::move(load);
}

QCoro::Task<> ScannerSignalsController::loadScannerSignals()
{
    if (!shown())
        co_return;
    QPointer self(this);
    // With two loads running as 1 and 2, the answer of load 1 finds the counter at 2 and is
    // dropped, whichever arrives first.
    const int generation = ++m_loadGeneration;
    // A copy, because the field can change during the request and the answer must be compared with
    // what was asked.
    const QString requested = m_fields.symbol;
    setScannerSignalsLoading(true);
    const auto current = [&] { return self && shown() && m_loadGeneration == generation; };
    try {
        const std::optional<QString> &token = m_services.session->token();
        // Without a token nothing is requested; the data stays as it is and the loading flag is
        // lowered below.
        if (token && !token->isEmpty()) {
            QCoro::Task<QJsonObject> fetch =
                fetchScannerSignalsSummary(m_services.api, *token, requested, m_services.session->timezone());
            QJsonObject answer = co_await std::move(fetch);
            if (current()) {
                const QString answered = answer.value(u"symbol"_s).toVariant().toString();
                // An answer for another symbol goes through clearScannerSignalsData() and is not
                // taken as it came.
                setData(answered != requested ? clearScannerSignalsData(answer) : std::optional(std::move(answer)));
                Q_EMIT changed();
            }
        }
    } catch (const std::exception &error) {
        debugLog(u"Error loading scanner signals summary: "_s + failureText(error));
    }
    // A superseded load leaves the flag alone, since the newer load still needs it raised. A
    // failed load that is still the newest lowers it and keeps the earlier data.
    if (current())
        setScannerSignalsLoading(false);
}

void ScannerSignalsController::setScannerSignalsLoading(bool loading)
{
    if (!shown())
        return;
    m_fields.loading = loading;
    Q_EMIT changed();
    QPointer self(this);
    runAfterNextFrame([self, loading] {
        // Checked again when the step runs: by then the controller may be gone or closed, or the
        // host inputs replaced.
        if (self && self->shown() && self->m_host.onRefreshingChanged)
            self->m_host.onRefreshingChanged(loading);
    });
}

void ScannerSignalsController::onScannerSignalsSelectionChanged()
{
    if (!shown() || !m_fields.preferencesLoaded || !m_selection)
        return;
    const std::optional<QString> &symbol = m_selection->symbol();
    if (!symbol || *symbol == m_fields.symbol)
        return;
    m_fields.symbol = *symbol;
    setData(clearScannerSignalsData(m_fields.data));
    Q_EMIT changed();
    saveScannerSignalsPreferences();
    loadScannerSignals();
}

void ScannerSignalsController::saveScannerSignalsPreferences()
{
    PreferencesStore &store = *m_services.preferences;
    store.setString(keyOf(symbolKey()), m_fields.symbol);
    store.setString(keyOf(sortKey()), m_fields.sort);
    store.setString(keyOf(chartTypeKey()), scannerSignalsChartTypeName(m_fields.chartType));
    // While the host owns the flag, the user's own stored choice is left untouched.
    if (!legendOverride())
        store.setBool(keyOf(legendKey()), m_fields.showLegend);
}

void ScannerSignalsController::onScannerSignalsSymbolChosen(const std::optional<QString> &symbol)
{
    if (!symbol || *symbol == m_fields.symbol)
        return;
    // Written before the selection and the linked coin are told, so a change signal coming back
    // finds the same symbol and returns early instead of loading twice.
    m_fields.symbol = *symbol;
    setData(clearScannerSignalsData(m_fields.data));
    Q_EMIT changed();
    if (m_selection)
        m_selection->selectScannerSymbol(*symbol);
    if (m_services.pickCoin)
        m_services.pickCoin(*symbol);
    else
        LinkedCoinController::instance().pickCoin(*symbol);
    saveScannerSignalsPreferences();
    loadScannerSignals();
}

void ScannerSignalsController::onScannerSignalsSortChosen(const std::optional<QString> &sort)
{
    if (!sort || *sort == m_fields.sort)
        return;
    m_fields.sort = *sort;
    // The display is worked out from the fields alone, so a new sort needs no request.
    dropDisplay();
    Q_EMIT changed();
    saveScannerSignalsPreferences();
}

void ScannerSignalsController::onScannerSignalsChartTypeChosen(ScannerSignalsChartType type)
{
    m_fields.chartType = type;
    // The cached display and its generation stay, so a body that already has the current rows is
    // shown without being refilled.
    Q_EMIT changed();
    saveScannerSignalsPreferences();
}

void ScannerSignalsController::onScannerSignalsLegendToggled()
{
    if (m_host.onToggleLegend) {
        // A copy: the dashboard's redraw may hand over new inputs while it runs.
        const std::function<void()> toggle = m_host.onToggleLegend;
        toggle();
        return;
    }
    toggleShowLegend(m_fields.showLegend);
    Q_EMIT changed();
    saveScannerSignalsPreferences();
}

} // namespace vantorel
