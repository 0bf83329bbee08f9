/*
 * Keeps the data behind the confirmation panel: the filter fields, the last answer, the rows made
 * from it and the rows that pass the filters. After construction, changes to the fields go through
 * emitChanged(), which refilters when needed and signals the view. start() wires the shared
 * symbol, preferences, first load and periodic refresh; close() undoes the wiring and makes
 * running loads stale. Loads are coroutines that may overlap, and a serial number lets only the
 * newest write its result. The symbol travels both ways between the fields and the shared
 * selection.
 */
#include "panels/evidence/confirmation/market_confirmation_state.h"

#include <utility>

#include <QTimer>

#include "alerts/jitter_duration.h"
#include "dashboard/selection/linked_coin_controller.h"
#include "dashboard/selection/shared_symbol_selection.h"
#include "foundation/debug_log.h"
#include "foundation/navigation/after_frame.h"
#include "foundation/net/api_error.h"
#include "foundation/session/activity_tracker.h"
#include "foundation/session/scoped_preference_key.h"
#include "foundation/session/session_store.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/values/symbol_helpers.h"
#include "panels/evidence/confirmation/confirmation_requests.h"
#include "panels/evidence/confirmation/confirmation_summary.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
const QString kAll = u"ALL"_s;
const QString kLegendKey = u"dashboard_market_confirmation_show_legend"_s;
const QString kViewKey = u"dashboard_market_confirmation_view"_s;
} // namespace

QString textForm(MarketConfirmationSort sort)
{
    switch (sort) {
    case MarketConfirmationSort::strongest:
        return u"MarketConfirmationSort.strongest"_s;
    case MarketConfirmationSort::newest:
        return u"MarketConfirmationSort.newest"_s;
    case MarketConfirmationSort::symbol:
        break;
    }
    // Reached for symbol and also for a value outside the enumerators, so the function returns
    // text in each case.
    return u"MarketConfirmationSort.symbol"_s;
}

QString textForm(MarketConfirmationView view)
{
    return u"MarketConfirmationView."_s + viewName(view);
}

// These names are also what saveConfirmationView() stores, and viewNamed() must read the same
// words back; changing one side alone loses the users' saved choice.
QString viewName(MarketConfirmationView view)
{
    return view == MarketConfirmationView::candidates ? u"candidates"_s : u"summary"_s;
}

// An unknown name gives nullopt, and the preference load then keeps the current view.
std::optional<MarketConfirmationView> viewNamed(const QString &name)
{
    if (name == u"summary")
        return MarketConfirmationView::summary;
    if (name == u"candidates")
        return MarketConfirmationView::candidates;
    return std::nullopt;
}

MarketConfirmationState::MarketConfirmationState(Inputs inputs, PanelHostInputs host, QObject *parent)
    : QObject(parent)
    , m_inputs(std::move(inputs))
    , m_host(std::move(host))
    , m_shared(m_host.symbolSelection)
{
    // Session and preferences are used later without a null check. The activity tracker and the
    // fetch, random, pickCoin and afterFrame hooks may be absent, and each use of them tests for
    // that.
    Q_ASSERT(m_inputs.session && m_inputs.preferences);
    const MarketConfirmationFilter filter = m_host.confirmationFilter.value_or(MarketConfirmationFilter{});
    MarketConfirmationFields &f = m_fields;
    f.directionFilter = filter.direction;
    f.statusFilter = filter.status;
    f.minConfirmations = filter.minimumConfirmations;
    f.sortOrder = filter.sort;
    // A symbol already held by the shared selection wins over the one in the host's filter.
    f.selectedSymbol = m_shared && m_shared->symbol() ? *m_shared->symbol() : filter.symbol;
    f.view = filter.view.value_or(MarketConfirmationView::summary);
    // Filled directly, without a signal. Recording the values used lets the first
    // emitChanged(false) skip the filtering if nothing differs.
    m_visible = visibleConfirmationRows(m_rows, filterValues());
    m_visibleFor = filterValues();
}

MarketConfirmationState::~MarketConfirmationState()
{
    close();
}

// The minimum number of confirmations is left out because it is an argument of the request:
// changing it takes a new load, not another pass over the rows in hand.
ConfirmationFilterValues MarketConfirmationState::filterValues() const
{
    return {m_fields.directionFilter, m_fields.statusFilter, m_fields.selectedSymbol, m_fields.sortOrder};
}

MarketConfirmationFilter MarketConfirmationState::currentFilter() const
{
    return {.direction = m_fields.directionFilter,
            .status = m_fields.statusFilter,
            .symbol = m_fields.selectedSymbol,
            .minimumConfirmations = m_fields.minConfirmations,
            .sort = m_fields.sortOrder,
            .view = m_fields.view};
}

// Pass true when the response was replaced, so the rows are rebuilt before the visible ones are
// taken from them. With false, filtering runs only if a filter value moved: a legend toggle just
// signals, a new sort order refilters.
void MarketConfirmationState::emitChanged(bool rowsChanged)
{
    if (rowsChanged)
        m_rows = confirmationRows(m_fields.response);
    const ConfirmationFilterValues values = filterValues();
    if (rowsChanged || values != m_visibleFor) {
        m_visible = visibleConfirmationRows(m_rows, values);
        m_visibleFor = values;
    }
    Q_EMIT changed();
}

// Works once; a closed state can't be started again. QCoro tasks run at once up to their first
// wait, so the preferences, which wait for nothing, are applied before the deferred load begins.
void MarketConfirmationState::start()
{
    if (m_started || m_closed)
        return;
    m_started = true;
    connectShared();
    syncConfirmationSymbol();
    loadMarketConfirmationPrefs();
    // The state may be destroyed before the frame step runs, so the step checks the pointer first.
    const QPointer self(this);
    runAfterFrame([self] {
        if (self && self->shown())
            self->loadMarketConfirmation();
    });
    if (m_inputs.activity) {
        m_idle = m_inputs.activity->idle();
        // Only a flip of the idle flag counts.
        connect(m_inputs.activity, &ActivityTracker::changed, this, [this] {
            if (m_inputs.activity->idle() == m_idle)
                return;
            m_idle = m_inputs.activity->idle();
            onConfirmationActivityChanged();
        });
    }
    startConfirmationRefreshTimer();
}

void MarketConfirmationState::close()
{
    if (m_closed)
        return;
    m_closed = true;
    // Makes a load still in flight fail its serial check, so its answer is dropped.
    ++m_loadSerial;
    cancelRefreshTimer();
    if (m_inputs.activity)
        disconnect(m_inputs.activity, nullptr, this, nullptr);
    disconnectShared();
}

// The qualified call is needed: inside the class the plain name would find this method again and
// recurse.
void MarketConfirmationState::runAfterFrame(std::function<void()> step)
{
    if (m_inputs.afterFrame)
        m_inputs.afterFrame(std::move(step));
    else
        vantorel::runAfterFrame(this, std::move(step));
}

void MarketConfirmationState::connectShared()
{
    if (m_shared)
        connect(m_shared, &SharedSymbolSelection::changed, this, &MarketConfirmationState::adoptSharedConfirmationSymbol);
}

void MarketConfirmationState::disconnectShared()
{
    if (m_shared)
        disconnect(m_shared, nullptr, this, nullptr);
}

void MarketConfirmationState::setHostInputs(const PanelHostInputs &host)
{
    // The old counter and selection are read before m_host is overwritten, as both comparisons
    // below need them.
    const int previousCounter = m_host.reloadCounter;
    SharedSymbolSelection *previous = m_shared;
    // The filter is read at start only; the dashboard keys the card by symbol and minimum.
    const std::optional<MarketConfirmationFilter> startFilter = m_host.confirmationFilter;
    m_host = host;
    m_host.confirmationFilter = startFilter;
    if (host.symbolSelection != previous) {
        disconnectShared();
        m_shared = host.symbolSelection;
        if (shown()) {
            connectShared();
            // Taken from the incoming inputs, since m_host has just been given back the starting
            // filter. It applies when the new selection is null or holds no symbol.
            const QString fallback = host.confirmationFilter.value_or(MarketConfirmationFilter{}).symbol;
            m_fields.selectedSymbol = m_shared && m_shared->symbol() ? *m_shared->symbol() : fallback;
            emitChanged(false);
            syncConfirmationSymbol();
        }
    }
    if (host.reloadCounter != previousCounter && shown())
        loadMarketConfirmation();
}

void MarketConfirmationState::setReloadCounter(int counter)
{
    const int previous = m_host.reloadCounter;
    m_host.reloadCounter = counter;
    // Any difference counts, a lower number included; the same number again does nothing.
    if (counter != previous && shown())
        loadMarketConfirmation();
}

// Silent loads don't tell the host and, once a response exists, raise refreshing instead of
// loading. A failure leaves the earlier response in place beside the error. With no token nothing
// is requested, and the flags are simply cleared again.
QCoro::Task<> MarketConfirmationState::loadMarketConfirmation(bool silent)
{
    QPointer self(this);
    // Each call takes the next number. If load 1 is still waiting when load 2 starts, load 1 later
    // compares 1 with 2 and leaves the response, error and flags alone.
    const int serial = ++m_loadSerial;
    // Kept: the host hears the end even when the panel is gone by then.
    const std::function<void(bool)> onRefreshingChanged = m_host.onRefreshingChanged;
    if (shown()) {
        (!silent || !m_fields.response ? m_fields.loading : m_fields.refreshing) = true;
        m_fields.loadError.reset();
        m_fields.loadFailure = nullptr;
        emitChanged(false);
    }
    if (!silent && onRefreshingChanged)
        onRefreshingChanged(true);
    // The order matters: self must be tested first, because shown() and the serial are members of
    // an object that may be gone after the wait.
    const auto current = [&] { return self && shown() && m_loadSerial == serial; };

    const std::optional<QString> &token = m_inputs.session->token();
    if (token && !token->isEmpty()) {
        std::optional<QString> failure;
        std::exception_ptr thrown;
        try {
            // A local copy lives in the coroutine frame, so the callable and whatever it captured
            // last through the wait even if the state is destroyed.
            Fetch fetch = m_inputs.fetch;
            if (!fetch) {
                fetch = [](QString bearer, int minimum, QString zone) {
                    static const ApiClient api;
                    return fetchMarketConfirmationSummary(api, std::move(bearer), minimum, std::move(zone));
                };
            }
            QCoro::Task<QJsonObject> request = fetch(*token, m_fields.minConfirmations, m_inputs.session->timezone());
            QJsonObject answer = co_await std::move(request);
            if (current()) {
                m_fields.response = std::move(answer);
                emitChanged(true);
            }
        } catch (const std::exception &error) {
            failure = failureText(error);
            thrown = std::current_exception();
        } catch (...) {
            failure = u"Unknown failure"_s;
            // Keeps the exception itself next to its text, so its type isn't lost with the catch
            // block.
            thrown = std::current_exception();
        }
        if (failure) {
            debugLog(u"Unable to load market confirmations: "_s + *failure);
            if (current()) {
                m_fields.loadError = failure;
                m_fields.loadFailure = thrown;
                emitChanged(false);
            }
        }
    }
    // Tested again because listeners ran during emitChanged(). Both flags are cleared since an
    // overtaken load leaves its own raised: load 1 may have set loading and load 2 refreshing.
    if (current()) {
        m_fields.loading = false;
        m_fields.refreshing = false;
        emitChanged(false);
    }
    if (!silent && onRefreshingChanged)
        onRefreshingChanged(false);
}

QCoro::Task<> MarketConfirmationState::loadMarketConfirmationPrefs()
{
    const QString email = m_inputs.session->email().value_or(QString());
    const std::optional<bool> legend = m_inputs.preferences->getBool(scopedPreferenceKey(kLegendKey, email));
    const std::optional<QString> stored = m_inputs.preferences->getString(scopedPreferenceKey(kViewKey, email));
    if (!shown())
        co_return;
    if (legend)
        m_fields.showLegend = *legend;
    // A view named by the host beats the stored one; the stored one counts only when the host left
    // it open and the name is known.
    if (!m_host.confirmationFilter || !m_host.confirmationFilter->view) {
        if (const std::optional<MarketConfirmationView> view = stored ? viewNamed(*stored) : std::nullopt)
            m_fields.view = *view;
    }
    emitChanged(false);
}

QCoro::Task<> MarketConfirmationState::syncConfirmationSymbol()
{
    // Either object may disappear while the restore is awaited, hence the weak pointers and the
    // checks after it.
    QPointer self(this);
    const QPointer<SharedSymbolSelection> selection = m_shared;
    if (!selection)
        co_return;
    if (selection->restoreStarted()) {
        // Only waits: the dashboard began the restore, so the key given here is unused.
        QCoro::Task<> restore = selection->restoreSharedSymbol(*m_inputs.preferences, QString(), std::nullopt);
        co_await std::move(restore);
    }
    // The last test covers a selection swapped by setHostInputs() during the wait; that call
    // starts its own sync for the new one.
    if (!self || !shown() || !selection || m_shared != selection)
        co_return;
    // Own symbol is offered first, then whatever the selection holds is adopted, so both sides end
    // on one value.
    selection->selectSharedSymbolIfUnset(m_fields.selectedSymbol);
    adoptSharedConfirmationSymbol();
}

// The equality test also ends the echo: selectConfirmationSymbol() writes the field before the
// selection, so the signal coming back finds nothing to do.
void MarketConfirmationState::adoptSharedConfirmationSymbol()
{
    if (!shown() || !m_shared || !m_shared->symbol() || *m_shared->symbol() == m_fields.selectedSymbol)
        return;
    m_fields.selectedSymbol = *m_shared->symbol();
    emitChanged(false);
}

void MarketConfirmationState::cancelRefreshTimer()
{
    if (!m_refreshTimer)
        return;
    m_refreshTimer->stop();
    // Later: the timer may be the one whose timeout is running now.
    m_refreshTimer->deleteLater();
    m_refreshTimer = nullptr;
}

// No timer runs while the user is idle; the flip back to active brings it back. The jitter is
// drawn once per timer, so its interval stays the same until the next start.
void MarketConfirmationState::startConfirmationRefreshTimer()
{
    cancelRefreshTimer();
    if (m_closed || (m_inputs.activity && m_inputs.activity->idle()))
        return;
    const std::chrono::microseconds period =
        m_inputs.random ? jitterDuration(kRefreshPeriod, m_inputs.random()) : jitterDuration(kRefreshPeriod);
    m_refreshTimer = new QTimer(this);
    m_refreshTimer->setObjectName(u"market-confirmation-refresh"_s);
    // The cast drops the fraction: 1,500,700 microseconds become 1,500 milliseconds.
    m_refreshTimer->setInterval(std::chrono::duration_cast<std::chrono::milliseconds>(period));
    connect(m_refreshTimer, &QTimer::timeout, this, &MarketConfirmationState::onRefreshTimerTick);
    m_refreshTimer->start();
}

void MarketConfirmationState::onRefreshTimerTick()
{
    loadMarketConfirmation(true);
}

// Runs on both flips. Going idle just cancels; becoming active arms a one-shot delay in the same
// m_refreshTimer slot, so going idle again before it ends cancels the resume too.
void MarketConfirmationState::onConfirmationActivityChanged()
{
    cancelRefreshTimer();
    if (m_closed || !m_inputs.activity || m_inputs.activity->idle())
        return;
    m_refreshTimer = new QTimer(this);
    m_refreshTimer->setObjectName(u"market-confirmation-resume"_s);
    m_refreshTimer->setSingleShot(true);
    m_refreshTimer->setInterval(kResumeDelay);
    connect(m_refreshTimer, &QTimer::timeout, this, &MarketConfirmationState::onResumeTimeout);
    m_refreshTimer->start();
}

void MarketConfirmationState::onResumeTimeout()
{
    if (!shown() || (m_inputs.activity && m_inputs.activity->idle()))
        return;
    // Catches up at once, then returns to the periodic timer, whose start also disposes of the
    // one-shot that is firing now.
    loadMarketConfirmation(true);
    startConfirmationRefreshTimer();
}

void MarketConfirmationState::setView(MarketConfirmationView view)
{
    m_fields.view = view;
    emitChanged(false);
    saveConfirmationView();
}

void MarketConfirmationState::setSummarySide(const QString &side)
{
    m_fields.summarySide = side;
    emitChanged(false);
}

// A failed write is only logged; the legend stays as toggled for this session of the panel.
void MarketConfirmationState::toggleConfirmationLegend()
{
    m_fields.showLegend = !m_fields.showLegend;
    emitChanged(false);
    const QString email = m_inputs.session->email().value_or(QString());
    if (!m_inputs.preferences->setBool(scopedPreferenceKey(kLegendKey, email), m_fields.showLegend))
        debugLog(u"Error saving Market Confirmation legend: the preferences file could not be written"_s);
}

void MarketConfirmationState::saveConfirmationView()
{
    const QString email = m_inputs.session->email().value_or(QString());
    if (!m_inputs.preferences->setString(scopedPreferenceKey(kViewKey, email), viewName(m_fields.view)))
        debugLog(u"Error saving Market Confirmation view: the preferences file could not be written"_s);
}

void MarketConfirmationState::selectConfirmationSymbol(const QString &symbol)
{
    if (symbol.isEmpty())
        return;
    QString value = symbol;
    // With a shared selection the symbol must resolve to a canonical pair, or the choice is
    // ignored; ALL isn't a pair and skips that step. Comparing afterwards makes another spelling
    // of the current pair a no-op.
    if (m_shared && symbol != kAll) {
        const std::optional<QString> pair = canonicalPairSymbol(symbol);
        if (!pair)
            return;
        value = *pair;
    }
    if (value == m_fields.selectedSymbol)
        return;
    m_fields.selectedSymbol = value;
    emitChanged(false);
    if (m_shared)
        m_shared->selectSharedSymbol(value);
    if (m_inputs.pickCoin)
        m_inputs.pickCoin(value);
    else
        LinkedCoinController::instance().pickCoin(value);
}

void MarketConfirmationState::openSummaryCandidates(const ConfirmationSummaryEntry &entry, const QString &side)
{
    m_fields.view = MarketConfirmationView::candidates;
    m_fields.directionFilter = side;
    m_fields.statusFilter = kAll;
    // Signalled before the symbol is chosen, because that call returns early, without a signal,
    // when the symbol is already selected.
    emitChanged(false);
    selectConfirmationSymbol(entry.symbol);
    saveConfirmationView();
}

// Choosing the active direction again returns to ALL: with A set, A gives ALL and B gives B. The
// status filter is reset, so toggling never leaves both filters narrowed.
void MarketConfirmationState::toggleDirectionFilter(const QString &direction)
{
    m_fields.directionFilter = m_fields.directionFilter == direction ? kAll : direction;
    m_fields.statusFilter = kAll;
    emitChanged(false);
}

void MarketConfirmationState::toggleStatusFilter(const QString &status)
{
    m_fields.statusFilter = m_fields.statusFilter == status ? kAll : status;
    m_fields.directionFilter = kAll;
    emitChanged(false);
}

void MarketConfirmationState::chooseAllFilter()
{
    m_fields.directionFilter = kAll;
    m_fields.statusFilter = kAll;
    emitChanged(false);
}

void MarketConfirmationState::setMinConfirmations(int minimum)
{
    if (minimum == m_fields.minConfirmations)
        return;
    m_fields.minConfirmations = minimum;
    // The new minimum shows at once over the old rows; the load that follows brings the matching
    // ones.
    emitChanged(false);
    loadMarketConfirmation();
}

void MarketConfirmationState::setSortOrder(MarketConfirmationSort sort)
{
    m_fields.sortOrder = sort;
    emitChanged(false);
}

// Starting values for the sheet. It carries no direction, so applying it leaves the direction
// filter untouched.
PendingConfirmationFilter MarketConfirmationState::pendingFilter() const
{
    const QStringList listed = listedConfirmationSymbols(m_rows, m_fields.selectedSymbol);
    return {.status = m_fields.statusFilter,
            .symbol = currentSymbolValue(listed, m_fields.selectedSymbol),
            .symbolTouched = false,
            .minConfirmations = m_fields.minConfirmations,
            .sort = m_fields.sortOrder};
}

void MarketConfirmationState::applyPendingFilter(PendingConfirmationFilter pending)
{
    if (!shown())
        return;
    // A coin chosen elsewhere while the sheet was open stays.
    if (!pending.symbolTouched)
        pending.symbol = m_shared && m_shared->symbol() ? *m_shared->symbol() : m_fields.selectedSymbol;
    // Remembered before the field is overwritten, so that only a real change reloads: 3 to 4 does,
    // 3 to 3 with a new sort just refilters.
    const int previousMinimum = m_fields.minConfirmations;
    m_fields.statusFilter = pending.status;
    m_fields.selectedSymbol = pending.symbol;
    m_fields.minConfirmations = pending.minConfirmations;
    m_fields.sortOrder = pending.sort;
    emitChanged(false);
    if (m_shared)
        m_shared->selectSharedSymbol(pending.symbol);
    // The linked coin moves only if the symbol was touched in the sheet; changing just the status
    // or sort must not pick a coin.
    if (pending.symbolTouched) {
        if (m_inputs.pickCoin)
            m_inputs.pickCoin(pending.symbol);
        else
            LinkedCoinController::instance().pickCoin(pending.symbol);
    }
    if (pending.minConfirmations != previousMinimum)
        loadMarketConfirmation();
}

} // namespace vantorel
