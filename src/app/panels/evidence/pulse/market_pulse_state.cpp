/*
 * Loads the market pulse response, derives an index and two rankings from it, and keeps the
 * panel's choices in step with the saved preferences and the dashboard's shared coin. start()
 * connects the shared selection and runs the preference coroutine, which applies the choices and
 * then loads. The setters change m_fields, announce it through redraw() and, apart from the
 * summary side, save. The coroutines can outlive the object, so after a wait they test a QPointer
 * before touching members. close() is final: a later start() does nothing.
 */
#include "panels/evidence/pulse/market_pulse_state.h"

#include <exception>
#include <utility>

#include <QJsonArray>

#include "dashboard/page/dashboard_requests.h"
#include "dashboard/selection/linked_coin_controller.h"
#include "foundation/debug_log.h"
#include "foundation/net/api_client.h"
#include "foundation/net/api_error.h"
#include "foundation/session/scoped_preference_key.h"
#include "foundation/session/session_store.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/values/off_thread.h"
#include "panels/evidence/evidence_values.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
const QString kAll = u"ALL"_s;
// Saved per account: these keys pass through scopedPreferenceKey() with the session's email, or
// with an empty string when there is none.
const QString kSymbolKey = u"dashboard_market_pulse_symbol"_s;
const QString kAlignmentKey = u"dashboard_market_pulse_alignment"_s;
const QString kLegendKey = u"dashboard_market_pulse_show_legend"_s;
const QString kViewKey = u"dashboard_market_pulse_view"_s;

// What one response yields, built on the worker thread and handed back as const, so that its parts
// reach the state together.
struct Derived
{
    std::shared_ptr<const PulseIndex> index;
    QList<PulseSummaryEntry> bullish;
    QList<PulseSummaryEntry> bearish;
};
} // namespace

// m_host is declared before m_shared, so the selection is read from a host that is already in
// place. The empty index lets index() be dereferenced before a response arrives.
MarketPulseState::MarketPulseState(Inputs inputs, PanelHostInputs host, QObject *parent)
    : QObject(parent)
    , m_inputs(std::move(inputs))
    , m_host(std::move(host))
    , m_shared(m_host.symbolSelection)
    , m_index(std::make_shared<PulseIndex>())
{
    // Later code dereferences both pointers without a check; neither is owned here.
    Q_ASSERT(m_inputs.session && m_inputs.preferences);
}

MarketPulseState::~MarketPulseState()
{
    close();
}

void MarketPulseState::start()
{
    if (m_started || m_closed)
        return;
    // Set before the coroutine is called: it runs at once up to its first wait, and with no
    // restore to wait for it tests shown() straight away.
    m_started = true;
    connectShared();
    QCoro::Task<> prefs = loadMarketPulsePrefs();
}

void MarketPulseState::close()
{
    // The destructor calls close() too, so a second call must change nothing.
    if (m_closed)
        return;
    m_closed = true;
    disconnectShared();
}

void MarketPulseState::connectShared()
{
    if (m_shared)
        connect(m_shared, &SharedSymbolSelection::changed, this, &MarketPulseState::onSharedPulseSymbolChanged);
}

void MarketPulseState::disconnectShared()
{
    if (m_shared)
        disconnect(m_shared, nullptr, this, nullptr);
}

void MarketPulseState::setHostInputs(const PanelHostInputs &host)
{
    // Read before m_host is overwritten below; afterwards the two counters would be equal.
    const int previous = m_host.reloadCounter;
    if (host.symbolSelection != m_shared) {
        // The old selection has to be disconnected while m_shared still points to it. Before
        // start() the new one is only remembered, and start() connects it.
        disconnectShared();
        m_shared = host.symbolSelection;
        if (m_started && !m_closed)
            connectShared();
    }
    m_host = host;
    // A QCoro task starts at once and is not cancelled when its handle is dropped, so the load
    // goes on after this scope ends.
    if (shown() && host.reloadCounter != previous)
        QCoro::Task<> load = loadMarketPulse();
}

void MarketPulseState::setReloadCounter(int counter)
{
    // Changes a copy, so that setHostInputs() still finds the old counter in m_host and can notice
    // the reload.
    PanelHostInputs host = m_host;
    host.reloadCounter = counter;
    setHostInputs(host);
}

void MarketPulseState::redraw()
{
    // Comes before the signal, so that once a response is held, listeners read either a coin it
    // contains or ALL.
    applySymbolFallback();
    Q_EMIT changed();
}

void MarketPulseState::applySymbolFallback()
{
    // Only against a held response: before the first answer, or after a failed one, the coin the
    // dashboard asked for must stay.
    if (m_fields.data && m_fields.symbol != kAll && !m_index->hasCoin(m_fields.symbol))
        m_fields.symbol = kAll;
}

std::optional<QString> MarketPulseState::sharedPulseSymbol() const
{
    // No value means that no coin has been shared, which differs from ALL, a choice in its own
    // right.
    if (!m_shared || !m_shared->symbol())
        return std::nullopt;
    const QString &symbol = *m_shared->symbol();
    return symbol == kAll ? kAll : pulseBaseSymbol(symbol);
}

void MarketPulseState::applyPrefs()
{
    const QString email = m_inputs.session->email().value_or(QString());
    PreferencesStore &store = *m_inputs.preferences;
    const std::optional<QString> shared = sharedPulseSymbol();
    // A shared coin wins over the saved one. A missing legend flag counts as shown, and a stored
    // view other than heatmap, or none, becomes the summary.
    m_fields.symbol = shared ? *shared : store.getString(scopedPreferenceKey(kSymbolKey, email)).value_or(kAll);
    m_fields.alignment = store.getString(scopedPreferenceKey(kAlignmentKey, email)).value_or(kAll);
    m_fields.showLegend = store.getBool(scopedPreferenceKey(kLegendKey, email)).value_or(true);
    m_fields.view = store.getString(scopedPreferenceKey(kViewKey, email)) == u"heatmap"_s ? u"heatmap"_s : u"summary"_s;
}

QCoro::Task<> MarketPulseState::loadMarketPulsePrefs()
{
    QPointer self(this);
    const QPointer<SharedSymbolSelection> selection = m_shared;
    try {
        if (selection && selection->restoreStarted()) {
            // Only waits: the dashboard began the restore, so the key given here is unused.
            QCoro::Task<> restore = selection->restoreSharedSymbol(*m_inputs.preferences, QString(), std::nullopt);
            co_await std::move(restore);
        }
        if (!self || !shown())
            co_return;
        applyPrefs();
        redraw();
        if (selection)
            selection->selectSharedSymbolIfUnset(m_fields.symbol == kAll ? kAll : pulseRowSymbol(m_fields.symbol));
    } catch (const std::exception &error) {
        debugLog(u"Error loading Market Pulse preferences: "_s + failureText(error));
    }
    // Stands outside the try block, so that a failure with the preferences does not keep the panel
    // from loading.
    if (self && shown())
        co_await loadMarketPulse();
}

void MarketPulseState::setMarketPulseLoading(bool loading)
{
    // A repeated value stops here, so the host callback fires only when the flag changes.
    if (!shown() || m_fields.loading == loading)
        return;
    m_fields.loading = loading;
    redraw();
    if (m_host.onRefreshingChanged)
        m_host.onRefreshingChanged(loading);
}

QCoro::Task<> MarketPulseState::loadMarketPulse()
{
    QPointer self(this);
    setMarketPulseLoading(true);
    const std::optional<QString> &token = m_inputs.session->token();
    // Without a token no request is made: the loading flag goes on and off again, and the held
    // response stays.
    if (token && !token->isEmpty()) {
        std::optional<QString> failure;
        try {
            Fetch fetch = m_inputs.fetch;
            if (!fetch) {
                fetch = [](QString bearer, QString zone) {
                    static const ApiClient api;
                    return fetchMarketPulse(api, std::move(bearer), std::move(zone));
                };
            }
            QCoro::Task<QJsonObject> request = fetch(*token, m_inputs.session->timezone());
            QJsonObject answer = co_await std::move(request);
            // Hundreds of coins on ten timeframes: read once into the index and ranked on a
            // worker thread, so the interface never waits on the JSON readings.
            QCoro::Task<std::shared_ptr<const Derived>> deriving =
                runOffThread<std::shared_ptr<const Derived>>([answer] {
                    auto derived = std::make_shared<Derived>();
                    derived->index = std::make_shared<PulseIndex>(buildPulseIndex(answer));
                    const int limit = summaryTopLimit(answer);
                    derived->bullish = rankPulseSide(*derived->index, u"BULLISH"_s, limit);
                    derived->bearish = rankPulseSide(*derived->index, u"BEARISH"_s, limit);
                    return std::shared_ptr<const Derived>(std::move(derived));
                });
            const std::shared_ptr<const Derived> derived = co_await std::move(deriving);
            // Both waits are over, and a closed or destroyed state drops the answer. Otherwise
            // response, index and rankings change together, and the generation rises before
            // redraw() so that listeners see the new number. A failure skips this and keeps the
            // previous response.
            if (self && shown()) {
                m_fields.data = std::move(answer);
                m_index = derived->index;
                m_bullish = derived->bullish;
                m_bearish = derived->bearish;
                ++m_generation;
                redraw();
            }
        } catch (const std::exception &error) {
            failure = failureText(error);
        } catch (...) {
            failure = u"Unknown failure"_s;
        }
        if (failure)
            debugLog(u"Error fetching market pulse: "_s + *failure);
    }
    if (self)
        setMarketPulseLoading(false);
}

void MarketPulseState::onSharedPulseSymbolChanged()
{
    const std::optional<QString> shared = sharedPulseSymbol();
    // Skips the echo of our own selection and a selection without a coin. The coin is not passed
    // back to the shared selection, so the change cannot go round in circles.
    if (m_echoing || !shown() || !shared || *shared == m_fields.symbol)
        return;
    m_fields.symbol = *shared;
    redraw();
    saveMarketPulsePrefs();
}

void MarketPulseState::saveMarketPulsePrefs()
{
    // Before start() the fields hold defaults, and saving those would overwrite the user's
    // choices.
    if (!shown())
        return;
    const QString email = m_inputs.session->email().value_or(QString());
    PreferencesStore &store = *m_inputs.preferences;
    store.setString(scopedPreferenceKey(kSymbolKey, email), m_fields.symbol);
    store.setString(scopedPreferenceKey(kAlignmentKey, email), m_fields.alignment);
    store.setBool(scopedPreferenceKey(kLegendKey, email), m_fields.showLegend);
    store.setString(scopedPreferenceKey(kViewKey, email), m_fields.view);
}

QString MarketPulseState::pulseRowSymbol(const QString &base) const
{
    if (!m_fields.data)
        return base;
    const QJsonValue list = m_fields.data->value(u"combined_heatmap"_s);
    if (!list.isArray())
        return base;
    // The first row whose base matches gives the symbol as the response spells it; without a match
    // the base itself is returned.
    for (const QJsonValue &entry : list.toArray()) {
        if (!entry.isObject())
            continue;
        const QJsonValue symbol = entry.toObject().value(u"symbol"_s);
        const QString text = symbol.isString() ? symbol.toString() : symbol.toVariant().toString();
        if (pulseBaseSymbol(text) == base)
            return text;
    }
    return base;
}

void MarketPulseState::selectPulseSymbol(const QString &symbol)
{
    if (symbol == m_fields.symbol)
        return;
    m_fields.symbol = symbol;
    redraw();
    const QString row = symbol == kAll ? kAll : pulseRowSymbol(symbol);
    if (m_shared) {
        // Our own change coming back: a coin listed without a slash ("BTCUSDT") would otherwise
        // turn into the canonical pair's base.
        m_echoing = true;
        m_shared->selectSharedSymbol(row);
        m_echoing = false;
    }
    // ALL is not a coin, so clearing the filter leaves the linked coin as it is.
    if (symbol != kAll) {
        if (m_inputs.pickCoin)
            m_inputs.pickCoin(row);
        else
            LinkedCoinController::instance().pickCoin(row);
    }
    saveMarketPulsePrefs();
}

void MarketPulseState::setView(const QString &view)
{
    if (view == m_fields.view)
        return;
    m_fields.view = view;
    redraw();
    saveMarketPulsePrefs();
}

void MarketPulseState::setPulseAlignment(const QString &alignment)
{
    if (alignment != m_fields.alignment) {
        m_fields.alignment = alignment;
        redraw();
    }
    // Unlike setView(), saves even when the value has not changed.
    saveMarketPulsePrefs();
}

void MarketPulseState::setSummarySide(const QString &side)
{
    if (side == m_fields.summarySide)
        return;
    m_fields.summarySide = side;
    redraw();
}

void MarketPulseState::toggleShowLegend()
{
    m_fields.showLegend = !m_fields.showLegend;
    redraw();
    saveMarketPulsePrefs();
}

void MarketPulseState::openPulseHeatmapAt(const PulseSummaryEntry &entry)
{
    m_fields.view = u"heatmap"_s;
    m_fields.alignment = kAll;
    redraw();
    // Returns without saving when the coin is already selected, so the save below is what stores
    // the new view and alignment in that case.
    selectPulseSymbol(pulseBaseSymbol(entry.symbol));
    saveMarketPulsePrefs();
}

void MarketPulseState::openTimeframe(const QString &symbol, const QString &timeframe)
{
    if (m_host.onOpenMacdInsights)
        m_host.onOpenMacdInsights(symbol, timeframe);
}

} // namespace vantorel
