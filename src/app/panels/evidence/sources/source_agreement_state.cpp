/*
 * Holds what a source agreement panel shows and keeps it in step with stored preferences, the host
 * and a shared coin selection. start() connects the selection and runs the preference load, which
 * ends by fetching; window, sort and reload-counter changes fetch again, while a coin change does
 * not. Loads, saves and adopted coins depend on shown(), true between start() and close(), and
 * each fetch takes a number from m_loadSerial that it must still hold to store its result.
 * Coroutines test their QPointer after a wait, since the object may be gone by then.
 */
#include "panels/evidence/sources/source_agreement_state.h"

#include <exception>
#include <utility>

#include "dashboard/selection/linked_coin_controller.h"
#include "foundation/debug_log.h"
#include "foundation/net/api_client.h"
#include "foundation/net/api_error.h"
#include "foundation/session/scoped_preference_key.h"
#include "foundation/session/session_store.h"
#include "foundation/settings/preferences_store.h"
#include "panels/evidence/sources/agreement_requests.h"
#include "panels/evidence/sources/source_agreement_rules.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
const QString kAll = u"ALL"_s;
const QString kWindowKey = u"dashboard_multi_source_window"_s;
const QString kSortKey = u"dashboard_multi_source_sort"_s;
const QString kLegendKey = u"dashboard_multi_source_show_legend"_s;
const QString kSymbolKey = u"dashboard_multi_source_symbol"_s;
} // namespace

// The selection is read from m_host because host has already been moved from; this relies on
// m_host being declared before m_shared. A coin already selected is taken without a signal.
SourceAgreementState::SourceAgreementState(Inputs inputs, PanelHostInputs host, QObject *parent)
    : QObject(parent)
    , m_inputs(std::move(inputs))
    , m_host(std::move(host))
    , m_shared(m_host.symbolSelection)
{
    Q_ASSERT(m_inputs.session && m_inputs.preferences);
    if (m_shared && m_shared->symbol())
        m_fields.selectedSymbol = *m_shared->symbol();
}

SourceAgreementState::~SourceAgreementState()
{
    close();
}

void SourceAgreementState::start()
{
    if (m_started || m_closed)
        return;
    m_started = true;
    connectShared();
    // QCoro tasks start at once and run on after the Task object is destroyed, so dropping it here
    // does not cancel the load. m_started has to be true by now, or the load would give up at its
    // shown() test.
    QCoro::Task<> prefs = loadSourceAgreementPrefs();
}

void SourceAgreementState::close()
{
    if (m_closed)
        return;
    m_closed = true;
    // Makes a fetch still under way outdated, so its answer, error and loading reset are all
    // dropped. Closing is final: start() refuses to run afterwards.
    ++m_loadSerial;
    disconnectShared();
}

void SourceAgreementState::connectShared()
{
    if (m_shared)
        connect(m_shared, &SharedSymbolSelection::changed, this,
                &SourceAgreementState::adoptSharedSourceAgreementSymbol);
}

void SourceAgreementState::disconnectShared()
{
    if (m_shared)
        disconnect(m_shared, nullptr, this, nullptr);
}

void SourceAgreementState::setHostInputs(const PanelHostInputs &host)
{
    const int previousCounter = m_host.reloadCounter;
    const bool replaced = host.symbolSelection != m_shared;
    if (replaced) {
        disconnectShared();
        m_shared = host.symbolSelection;
        m_fields.selectedSymbol = m_shared && m_shared->symbol() ? *m_shared->symbol() : kAll;
    }
    m_host = host;
    // Before start() the inputs are only stored. Connecting here as well would give the selection
    // a second connection once start() makes its own.
    if (!shown())
        return;
    if (replaced) {
        connectShared();
        QCoro::Task<> prefs = loadSourceAgreementPrefs();
    }
    // Any difference counts, not just an increase. If the selection was replaced too, both loads
    // may run, and the serial lets only the later one store its answer.
    if (host.reloadCounter != previousCounter)
        QCoro::Task<> load = loadSourceAgreement();
}

void SourceAgreementState::setReloadCounter(int counter)
{
    PanelHostInputs host = m_host;
    host.reloadCounter = counter;
    setHostInputs(host);
}

QCoro::Task<> SourceAgreementState::loadSourceAgreementPrefs()
{
    QPointer self(this);
    const QPointer<SharedSymbolSelection> selection = m_shared;
    try {
        if (selection && selection->restoreStarted()) {
            // Only waits: the dashboard began the restore, so the key given here is unused.
            QCoro::Task<> restore = selection->restoreSharedSymbol(*m_inputs.preferences, QString(), std::nullopt);
            co_await std::move(restore);
        }
        // self comes first, since the other tests read members of an object that may have been
        // destroyed during the wait. If the selection was swapped meanwhile, setHostInputs has
        // started another preference load, so this one stops.
        if (!self || !shown() || m_shared != selection)
            co_return;
        const QString email = m_inputs.session->email().value_or(QString());
        PreferencesStore &store = *m_inputs.preferences;
        const QString stored = store.getString(scopedPreferenceKey(kSymbolKey, email)).value_or(kAll);
        if (selection)
            selection->selectSharedSymbolIfUnset(stored);
        m_fields.windowHours = int(store.getInt(scopedPreferenceKey(kWindowKey, email)).value_or(6));
        m_fields.sort = store.getString(scopedPreferenceKey(kSortKey, email)).value_or(u"conflicts"_s);
        // The selection has the last word: with BTC stored and ETH held by the selection at this
        // point, ETH is shown.
        m_fields.selectedSymbol = selection && selection->symbol() ? *selection->symbol() : stored;
        m_fields.showLegend = store.getBool(scopedPreferenceKey(kLegendKey, email)).value_or(true);
        Q_EMIT changed();
    } catch (const std::exception &error) {
        debugLog(u"Error loading Source Agreement preferences: "_s + failureText(error));
    }
    // Outside the try block, so failed preferences still lead to a fetch with the fields as they
    // stand.
    if (self && shown() && m_shared == selection)
        co_await loadSourceAgreement();
}

// Repeats are ignored, so overlapping loads report one start and one end to the host.
void SourceAgreementState::setSourceAgreementLoading(bool loading)
{
    if (!shown() || m_fields.loading == loading)
        return;
    m_fields.loading = loading;
    Q_EMIT changed();
    if (m_host.onRefreshingChanged)
        m_host.onRefreshingChanged(loading);
}

QCoro::Task<> SourceAgreementState::loadSourceAgreement()
{
    QPointer self(this);
    // Numbered: an older answer arriving after a newer load began is dropped, so the coins shown
    // always match the window and sort chosen last.
    const int serial = ++m_loadSerial;
    const auto current = [&] { return self && shown() && m_loadSerial == serial; };
    setSourceAgreementLoading(true);
    const std::optional<QString> &token = m_inputs.session->token();
    // Without a token nothing is requested: the flag goes on and off again, and the earlier rows
    // and error stay.
    if (token && !token->isEmpty()) {
        std::optional<QString> failure;
        try {
            // The local copy lives in the coroutine frame, so the callable stays valid through the
            // wait even if the panel is destroyed.
            Fetch fetch = m_inputs.fetch;
            if (!fetch) {
                fetch = [](QString bearer, QString sort, QString zone, int hours) {
                    static const ApiClient api;
                    return fetchSourceAgreement(api, std::move(bearer), std::move(sort), std::move(zone), hours);
                };
            }
            QCoro::Task<QJsonObject> request =
                fetch(*token, m_fields.sort, m_inputs.session->timezone(), m_fields.windowHours);
            QJsonObject answer = co_await std::move(request);
            if (current()) {
                m_fields.response = std::move(answer);
                m_fields.loadError.reset();
                m_rows = sourceAgreementRows(m_fields.response);
                ++m_generation;
                Q_EMIT changed();
            }
        } catch (const std::exception &error) {
            failure = failureText(error);
        } catch (...) {
            failure = u"Unknown failure"_s;
        }
        if (failure) {
            debugLog(u"Error fetching source agreement: "_s + *failure);
            // A failure is logged even when outdated, but only the newest load stores it; the
            // previous response and rows stay beside the error.
            if (current()) {
                m_fields.loadError = failure;
                Q_EMIT changed();
            }
        }
    }
    if (current())
        setSourceAgreementLoading(false);
}

// The coin is left out: this class reads its key but never writes it.
void SourceAgreementState::saveSourceAgreementPrefs()
{
    if (!shown())
        return;
    const QString email = m_inputs.session->email().value_or(QString());
    PreferencesStore &store = *m_inputs.preferences;
    store.setInt(scopedPreferenceKey(kWindowKey, email), m_fields.windowHours);
    store.setString(scopedPreferenceKey(kSortKey, email), m_fields.sort);
    store.setBool(scopedPreferenceKey(kLegendKey, email), m_fields.showLegend);
}

// The comparison stops an echo: onSourceAgreementSymbolChanged sets the field before telling the
// selection, so the signal coming back finds the same coin.
void SourceAgreementState::adoptSharedSourceAgreementSymbol()
{
    if (!shown() || !m_shared || !m_shared->symbol() || *m_shared->symbol() == m_fields.selectedSymbol)
        return;
    m_fields.selectedSymbol = *m_shared->symbol();
    Q_EMIT changed();
}

void SourceAgreementState::onSourceAgreementSymbolChanged(const std::optional<QString> &value)
{
    if (!value || *value == m_fields.selectedSymbol)
        return;
    m_fields.selectedSymbol = *value;
    Q_EMIT changed();
    if (m_shared)
        m_shared->selectSharedSymbol(*value);
    // ALL names no single coin, so it reaches the shared selection but is not passed on as a pick.
    if (*value == kAll)
        return;
    if (m_inputs.pickCoin)
        m_inputs.pickCoin(*value);
    else
        LinkedCoinController::instance().pickCoin(*value);
}

void SourceAgreementState::onSourceAgreementSortChanged(const std::optional<QString> &code)
{
    if (!code || *code == m_fields.sort)
        return;
    m_fields.sort = *code;
    Q_EMIT changed();
    saveSourceAgreementPrefs();
    QCoro::Task<> load = loadSourceAgreement();
}

void SourceAgreementState::onSourceAgreementWindowChanged(int hours)
{
    if (hours == m_fields.windowHours)
        return;
    m_fields.windowHours = hours;
    Q_EMIT changed();
    saveSourceAgreementPrefs();
    QCoro::Task<> load = loadSourceAgreement();
}

void SourceAgreementState::toggleSourceAgreementLegend()
{
    m_fields.showLegend = !m_fields.showLegend;
    Q_EMIT changed();
    saveSourceAgreementPrefs();
}

void SourceAgreementState::openInTrendLanes(const QString &symbol)
{
    if (m_host.onOpenScannerInsights)
        m_host.onOpenScannerInsights(symbol);
}

} // namespace vantorel
