/*
 * Keeps one chart's state and drives its timers, live feeds and candle loads. A new symbol or
 * timeframe is stored, announced through changed() and then loaded, while the two feeds take their
 * symbol from the installed payload, not from the choice. m_attached gates most of the work:
 * initMyChartState() opens it, and disposeMyChartState() closes it before stopping timers and
 * feeds. Feed events mark cached indicator results as dropped and ask for a redraw, the
 * liquidation ones through a short delay. Leaving the screen stops the periodic timers, and coming
 * back restarts them.
 */
#include "chart/my_chart_screen_state.h"

#include <QLoggingCategory>

#include "chart/base/frame_scheduler.h"
#include "chart/chart_exchange_loads.h"
#include "chart/chart_drawings_follower.h"
#include "chart/drawings/chart_drawing_controller.h"
#include "chart/indicators/smc/smc_chart_controller.h"
#include "chart/market/agg_trade_feed.h"
#include "chart/market/agg_trade_feed_hub.h"
#include "chart/market/exchange_symbol.h"
#include "chart/market/liquidation_feed.h"
#include "foundation/session/activity_tracker.h"
#include "foundation/session/on_screen_watch.h"
#include "foundation/session/session_store.h"
#include "foundation/values/time_zone_names.h"

using namespace Qt::StringLiterals;

namespace vantorel {

namespace {

const QString kLiquidations = u"liquidations"_s;
const QString kLargeTrades = u"largeTrades"_s;
// The name under which the cached result is dropped, spelled differently from the indicator's name
// above. Liquidations use one name for both.
const QString kLargeTradesResult = u"large-trades"_s;

// The exchange's stream form of a display symbol: lower case, no "/", "usdt" appended.
QString liquidationStreamSymbol(const QString &symbol)
{
    // "BTC/USDT" and "BTC" both give "btcusdt". An empty symbol would give "usdt", so
    // followLiquidationFeed() tests for that before it calls.
    QString s = symbol.toLower().remove(u'/').trimmed();
    if (!s.endsWith(u"usdt"_s))
        s += u"usdt"_s;
    return s;
}

} // namespace

// Only wires things up: no timer is started here, and a screen change that arrives before
// initMyChartState() is ignored by onScreenChanged().
MyChartScreenState::MyChartScreenState(Inputs inputs, QObject *parent)
    : QObject(parent), m_inputs(std::move(inputs))
{
    m_hoverResetTimer.setSingleShot(true);
    m_hoverResetTimer.setInterval(kHoverResetMs);
    connect(&m_hoverResetTimer, &QTimer::timeout, this, &MyChartScreenState::onHoverResetTimeout);
    m_liveRefreshTimer.setInterval(kLiveRefreshMs);
    connect(&m_liveRefreshTimer, &QTimer::timeout, this, &MyChartScreenState::onLiveRefreshTick);
    m_liquidationRedrawTimer.setSingleShot(true);
    m_liquidationRedrawTimer.setInterval(kLiquidationRedrawMs);
    connect(&m_liquidationRedrawTimer, &QTimer::timeout, this, &MyChartScreenState::onLiquidationRedrawDue);
    m_pruneTimer.setInterval(kPruneMs);
    connect(&m_pruneTimer, &QTimer::timeout, this, &MyChartScreenState::onPruneTick);
    m_loadRetry = std::make_unique<CandleLoadRetry>(m_inputs.loadRetryFirst, m_inputs.loadRetryLongest);
    connect(m_loadRetry.get(), &CandleLoadRetry::due, this, &MyChartScreenState::onLoadRetryDue);
    m_screen = new OnScreenWatch(m_inputs.lifecycle, this);
    m_screen->watchView(m_inputs.view);
    connect(m_screen, &OnScreenWatch::changed, this, &MyChartScreenState::onScreenChanged);
    if (m_inputs.drawingsStore) {
        m_drawingController = std::make_unique<ChartDrawingController>(*m_inputs.drawingsStore);
        // The follower is handed a reference to the controller. The controller's member is
        // declared first, so the follower is destroyed before it.
        m_drawingsFollower = std::make_unique<ChartDrawingsFollower>(
            *m_drawingController, m_inputs.drawingsScope,
            ChartDrawingsFollower::Hooks{.attached = [this] { return m_attached; },
                                         .afterFrame = [this](std::function<void()> work) { afterNextFrame(std::move(work)); },
                                         .syncDrawings = m_inputs.syncDrawings});
    }
    m_smc = std::make_unique<SmcChartController>(
        SmcChartController::Inputs{.session = m_inputs.session,
                                   .api = m_inputs.api,
                                   .publicLive = m_inputs.publicLive,
                                   .attached = [this] { return m_attached; },
                                   .enabledIndicators = [this] { return m_enabledIndicators; },
                                   .redraw = [this] { redraw(); }});
    // The symbol, token and indicators are passed as functions, so each call reads the current
    // value rather than the one at construction. The cooldown is passed by address, so the loads
    // and this state share a single one.
    m_exchangeLoads = std::make_unique<ChartExchangeLoads>(ChartExchangeLoads::Hooks{
        .attached = [this] { return m_attached; },
        .redraw = [this] { redraw(); },
        .dropResult = [this](const QString &key) { m_droppedResults.insert(key); },
        .afterFrame = [this](std::function<void()> work) { afterNextFrame(std::move(work)); },
        .exchange = [this]() -> ExchangeMarketClient & { return exchangeClient(); },
        .cooldown = &m_cooldown,
        .api = m_inputs.api,
        .token = [this] { return sessionToken(); },
        .payloadSymbol = [this] { return m_candlePayload ? m_candlePayload->value(u"symbol"_s).toString() : QString(); },
        .payloadTimeframe = [this] { return m_candlePayload ? m_candlePayload->value(u"timeframe"_s).toString() : QString(); },
        .enabledIndicators = [this] { return m_enabledIndicators; },
        .publicLive = m_inputs.publicLive,
        .random = {}});
}

// Does nothing more if the owner has already disposed the state, since the attached flag is then
// down.
MyChartScreenState::~MyChartScreenState()
{
    disposeMyChartState();
}

bool MyChartScreenState::isSignedIn() const
{
    return !sessionToken().isEmpty();
}

// A missing session and a missing token both read as an empty string, which isSignedIn() takes as
// signed out.
QString MyChartScreenState::sessionToken() const
{
    if (!m_inputs.session || !m_inputs.session->token())
        return {};
    return *m_inputs.session->token();
}

QString MyChartScreenState::sessionTimeZone() const
{
    return m_inputs.session ? normalizeTimeZoneName(m_inputs.session->timezone()) : QString();
}

// The public live chart does not ask for a sign-in. The feeds that stay off on that chart
// therefore test publicLive separately.
bool MyChartScreenState::orderFlowNeedsSignIn() const
{
    return !m_inputs.publicLive && !isSignedIn();
}

void MyChartScreenState::redraw()
{
    if (m_attached)
        Q_EMIT changed();
}

void MyChartScreenState::afterNextFrame(std::function<void()> work)
{
    if (m_inputs.frames) {
        // The scheduler is not owned here and may run the work after this object is gone, hence
        // the guarded pointer. The timer below needs none, because Qt drops the call with its
        // context object. Neither looks at m_attached, so work that must not run after a dispose
        // checks it itself.
        m_inputs.frames->afterNextFrame([self = QPointer(this), work = std::move(work)] {
            if (self)
                work();
        });
        return;
    }
    QTimer::singleShot(0, this, std::move(work));
}

void MyChartScreenState::initMyChartState()
{
    if (m_attached)
        return;
    m_attached = true;
    if (m_inputs.activity)
        connect(m_inputs.activity, &ActivityTracker::changed, this, &MyChartScreenState::followLiquidationFeed);
    if (m_inputs.session) {
        // Sign-in-only parts of the chart depend on the token.
        connect(m_inputs.session, &SessionStore::changed, this, &MyChartScreenState::redraw);
    }
    // Has to follow the attached flag, because setCandlesLoading() returns early without it.
    setCandlesLoading(true);
    checkTourFlag();
    connect(&m_viewTransform, &ViewTransformController::changed, this, &MyChartScreenState::onViewTransformChanged);
    // A chart that starts off screen gets this timer from onScreenChanged() once it is shown.
    if (m_screen->onScreen())
        m_liveRefreshTimer.start();
    // Who may see SMC is asked once the first frame is up.
    afterNextFrame([this] {
        auto access = m_smc->loadSmcAccess();
        Q_UNUSED(access);
    });
}

void MyChartScreenState::disposeMyChartState()
{
    if (!m_attached)
        return;
    // Lowered before anything is torn down, so that a callback or signal arriving meanwhile finds
    // the state detached and redraw() stays silent.
    m_attached = false;
    m_hoverResetTimer.stop();
    disconnect(&m_viewTransform, nullptr, this, nullptr);
    m_liveRefreshTimer.stop();
    m_loadRetry->cancel();
    m_exchangeLoads->exchangeRetryTimer.stop();
    if (m_inputs.activity)
        disconnect(m_inputs.activity, nullptr, this, nullptr);
    if (m_inputs.session)
        disconnect(m_inputs.session, nullptr, this, nullptr);
    m_liquidationRedrawTimer.stop();
    m_pruneTimer.stop();
    releaseAggTradeFeed();
    if (m_liquidationFeed) {
        // Disconnected first, so that nothing dispose() emits comes back here. The deletion waits
        // for the event loop, which allows this to run from within one of the feed's own signals.
        disconnect(m_liquidationFeed, nullptr, this, nullptr);
        m_liquidationFeed->dispose();
        m_liquidationFeed->deleteLater();
    }
    m_liquidationSubscribed = false;
    if (m_drawingController)
        m_drawingController->disposeChartDrawingController();
}

void MyChartScreenState::setCandlesLoading(bool loading)
{
    if (!m_attached)
        return;
    m_candlesLoading = loading;
    redraw();
    // The dashboard's indicator follows one frame after the chart's own.
    afterNextFrame([this, loading] {
        // Reports the captured value, not m_candlesLoading: if loading goes true and then false
        // within one frame, both changes are still passed on.
        if (m_attached && m_inputs.onRefreshingChanged)
            m_inputs.onRefreshingChanged(loading);
    });
}

void MyChartScreenState::preferencesApplied(std::optional<QString> symbol, std::optional<QString> timeframe,
                                            QSet<QString> enabledIndicators)
{
    if (!m_attached)
        return;
    // A missing or empty symbol or timeframe keeps the present one, whereas the indicator set is
    // replaced as a whole, even by an empty one.
    if (symbol && !symbol->isEmpty())
        m_chartSymbol = symbol;
    if (timeframe && !timeframe->isEmpty())
        m_chartTimeframe = timeframe;
    m_enabledIndicators = std::move(enabledIndicators);
    m_preferencesLoaded = true;
    redraw();
    // The coroutine has already started when the call returns and goes on after the task object is
    // gone, so nothing awaits it.
    auto load = loadChartCandles();
    Q_UNUSED(load);
}

void MyChartScreenState::reloadOnCounterChange(int previous, int current)
{
    // Any difference counts, not just an increase. A change that comes before the preferences is
    // dropped, as preferencesApplied() loads the candles anyway.
    if (!m_preferencesLoaded || previous == current)
        return;
    auto load = loadChartCandles();
    Q_UNUSED(load);
}

void MyChartScreenState::selectChartSymbol(const std::optional<QString> &symbol)
{
    if (!symbol || symbol->isEmpty() || symbol == m_chartSymbol)
        return;
    // Stored before the load, which takes no arguments and so cannot be told the symbol in the
    // call.
    m_chartSymbol = symbol;
    redraw();
    if (m_inputs.onSymbolPicked)
        m_inputs.onSymbolPicked(*symbol);
    auto load = loadChartCandles();
    Q_UNUSED(load);
}

void MyChartScreenState::selectChartTimeframe(const QString &timeframe)
{
    if (timeframe.isEmpty() || timeframe == m_chartTimeframe)
        return;
    m_chartTimeframe = timeframe;
    redraw();
    auto load = loadChartCandles();
    Q_UNUSED(load);
}

// Starts or stops no feed itself: followLiquidationFeed() and attachAggTradeFeed() read the set
// when they are next called.
void MyChartScreenState::setEnabledIndicators(QSet<QString> enabled)
{
    if (enabled == m_enabledIndicators)
        return;
    m_enabledIndicators = std::move(enabled);
    redraw();
}

void MyChartScreenState::setSelectedCandle(std::optional<qsizetype> index)
{
    if (index == m_selectedCandle)
        return;
    m_selectedCandle = index;
    redraw();
}

void MyChartScreenState::setCrosshair(std::optional<CrosshairPosition> position, std::optional<CrosshairLine> line)
{
    // Both parts must be equal to skip the signal. Crosshair moves have a signal of their own, so
    // that following the pointer does not emit changed() each time.
    if (position == m_crosshairPosition && line == m_crosshairLine)
        return;
    m_crosshairPosition = std::move(position);
    m_crosshairLine = std::move(line);
    if (m_attached)
        Q_EMIT crosshairChanged();
}

void MyChartScreenState::setLastPriceRange(std::optional<double> min, std::optional<double> max)
{
    // No changed() here: the pane reports the range it has just drawn, and announcing it would ask
    // for another draw.
    m_lastPriceMin = min;
    m_lastPriceMax = max;
}

// Built on first use and kept until the state is destroyed, so the reference stays valid for the
// exchange loads that ask for it through their hook.
ExchangeMarketClient &MyChartScreenState::exchangeClient()
{
    if (!m_exchangeClient)
        m_exchangeClient = std::make_unique<ExchangeMarketClient>(m_inputs.exchange);
    return *m_exchangeClient;
}

// Liquidations ---------------------------------------------------------------------------------

void MyChartScreenState::followLiquidationFeed()
{
    if (!m_attached)
        return;
    // Works out the stream that should be followed, empty for none, and acts only if it differs
    // from the present one. Repeated calls, such as those from the activity tracker, therefore do
    // not restart the stream.
    std::optional<QString> wanted;
    const QString symbol = m_candlePayload ? m_candlePayload->value(u"symbol"_s).toString() : QString();
    const bool appActive = !m_inputs.activity || m_inputs.activity->active();
    if (!symbol.isEmpty() && !m_inputs.publicLive && m_enabledIndicators.contains(kLiquidations)
        && !orderFlowNeedsSignIn() && appActive)
        wanted = liquidationStreamSymbol(symbol);
    if (wanted == m_liquidationSymbol)
        return;

    const qint64 now = Clock::now().toMSecsSinceEpoch();
    // Stamps the moment the old symbol is left, so that a later return can record the time in
    // between as a gap.
    if (m_liquidationSymbol) {
        for (auto &entry : m_liquidationHistory) {
            if (entry.first == *m_liquidationSymbol)
                entry.second.pausedAt = now;
        }
    }
    m_liquidationSymbol = wanted;
    if (!m_liquidationFeed) {
        m_liquidationFeed = m_inputs.makeLiquidationFeed ? m_inputs.makeLiquidationFeed(this)
                                                         : new LiquidationFeed(&connectWebSocket, &Clock::now, {}, this);
    }
    if (!wanted) {
        m_liquidationFeed->stop();
        return;
    }
    // The one feed serves every symbol in turn. Connecting again at each switch would deliver each
    // event more than once.
    if (!m_liquidationSubscribed) {
        connect(m_liquidationFeed, &LiquidationFeed::eventReceived, this, &MyChartScreenState::onLiquidationEvent);
        connect(m_liquidationFeed, &LiquidationFeed::streamError, this, &MyChartScreenState::onLiquidationError);
        connect(m_liquidationFeed, &LiquidationFeed::connected, this, &MyChartScreenState::onLiquidationConnected);
        m_liquidationSubscribed = true;
    }
    // A symbol without history starts now. A known one is taken out and appended again below,
    // which keeps the list in order of last use. If it was paused at 1000 and resumes at 4000, it
    // gains the gap {1000, 4000} and keeps its events.
    LiquidationHistory entry{std::nullopt, {}, {}, now};
    for (qsizetype i = 0; i < m_liquidationHistory.size(); ++i) {
        if (m_liquidationHistory[i].first != *wanted)
            continue;
        entry = m_liquidationHistory.takeAt(i).second;
        if (entry.pausedAt) {
            entry.gaps.append({*entry.pausedAt, now});
            entry.pausedAt.reset();
        }
        break;
    }
    m_liquidationHistory.append({*wanted, entry});
    // With five symbols kept, a sixth pushes out the one followed longest ago. The current one was
    // just appended, so it is not the one removed.
    while (m_liquidationHistory.size() > kLiquidationSymbols)
        m_liquidationHistory.removeFirst();
    // Cleared before start(), so that an error reported during the start is not wiped out.
    m_liquidationFeedError = false;
    m_liquidationFeed->start(*wanted);
}

void MyChartScreenState::onLiquidationEvent(const LiquidationEvent &event)
{
    if (!m_attached || !m_liquidationSymbol)
        return;
    m_liquidationFeedError = false;
    for (auto &entry : m_liquidationHistory) {
        if (entry.first != *m_liquidationSymbol)
            continue;
        QList<LiquidationEvent> &events = entry.second.events;
        events.append(event);
        const qint64 cutoff = Clock::now().toMSecsSinceEpoch() - kLiquidationKeepMs;
        // Trims from the front by age (two days) and by number: event 20,001 removes one. The age
        // test stops at the first recent event, so it relies on events arriving in time order.
        while (!events.isEmpty() && (events.first().time < cutoff || events.size() > kLiquidationKeepEvents))
            events.removeFirst();
    }
    // A running timer is left alone rather than restarted. A burst of events thus shares one
    // redraw at most 500 ms or so after its first event, and a steady stream cannot keep putting
    // it off.
    if (!m_liquidationRedrawTimer.isActive())
        m_liquidationRedrawTimer.start();
}

void MyChartScreenState::onLiquidationError()
{
    m_liquidationFeedError = true;
    redraw();
}

// A reconnected stream is available again: a quiet symbol may send no event for a long while.
void MyChartScreenState::onLiquidationConnected()
{
    // An ordinary first connection changes nothing on screen, so only a recovery from an error
    // redraws.
    if (!m_liquidationFeedError)
        return;
    m_liquidationFeedError = false;
    redraw();
}

void MyChartScreenState::onLiquidationRedrawDue()
{
    if (!m_attached)
        return;
    // Marked before the redraw, so that views reading the state on changed() already find the old
    // result dropped.
    m_droppedResults.insert(kLiquidations);
    redraw();
}

// Order flow -----------------------------------------------------------------------------------

void MyChartScreenState::attachAggTradeFeed()
{
    if (!m_attached || !m_inputs.aggTradeHub)
        return;
    const QString symbol = m_candlePayload ? m_candlePayload->value(u"symbol"_s).toString() : QString();
    const bool wanted = !symbol.isEmpty() && !m_inputs.publicLive && m_enabledIndicators.contains(kLargeTrades)
                        && !orderFlowNeedsSignIn();
    // Compared in the exchange's form, so another spelling of the same symbol keeps the feed and
    // its collected trades.
    if (wanted && m_aggTradeFeed && exchangeSymbolOf(m_aggTradeFeed->symbol()) == exchangeSymbolOf(symbol))
        return;
    // Reached for a different symbol as well as for none wanted; the old feed goes back to the hub
    // before another is acquired.
    releaseAggTradeFeed();
    if (!wanted)
        return;
    m_aggTradeFeed = m_inputs.aggTradeHub->acquire(symbol);
    if (!m_aggTradeFeed)
        return;
    connect(m_aggTradeFeed, &AggTradeFeed::changed, this, &MyChartScreenState::onAggTradeFeedChanged);
    // No version has been shown yet: even a bucket version of 0 differs from -1 and counts as new
    // at the first prune tick.
    m_largeTradesSeenVersion = -1;
    if (m_screen->onScreen())
        m_pruneTimer.start();
}

void MyChartScreenState::onScreenChanged()
{
    if (!m_attached)
        return;
    if (!m_screen->onScreen()) {
        m_liveRefreshTimer.stop();
        m_pruneTimer.stop();
        return;
    }
    // A running timer means the chart was already on screen, so a repeated signal does not cause
    // an extra refresh.
    if (m_liveRefreshTimer.isActive())
        return;
    m_liveRefreshTimer.start();
    if (m_aggTradeFeed)
        m_pruneTimer.start();
    // The candles stood still while the chart was away.
    onLiveRefreshTick();
}

void MyChartScreenState::releaseAggTradeFeed()
{
    m_pruneTimer.stop();
    if (!m_aggTradeFeed)
        return;
    disconnect(m_aggTradeFeed, nullptr, this, nullptr);
    if (m_inputs.aggTradeHub)
        m_inputs.aggTradeHub->release(m_aggTradeFeed);
    // This is a plain pointer that would not notice a deletion, so it is cleared as soon as the
    // hub has the feed back.
    m_aggTradeFeed = nullptr;
    m_largeTradesSeenVersion = -1;
}

void MyChartScreenState::onAggTradeFeedChanged()
{
    // Noted before the redraw, so that the next prune tick does not show the same buckets again:
    // with version 7 noted, a tick that still finds 7 does nothing.
    m_largeTradesSeenVersion = m_aggTradeFeed ? m_aggTradeFeed->buckets().version : -1;
    m_droppedResults.insert(kLargeTradesResult);
    // A stream error or a back-fill's start or end shows at once.
    redraw();
}

void MyChartScreenState::onPruneTick()
{
    if (!m_attached || !m_aggTradeFeed)
        return;
    // Pruning comes before the comparison because it can change the buckets, and trades that age
    // out must show too.
    m_aggTradeFeed->prune(Clock::now().toMSecsSinceEpoch());
    const bool visible = !m_inputs.panelVisible || m_inputs.panelVisible();
    const bool active = !m_inputs.activity || m_inputs.activity->active();
    // While the panel is hidden or the application inactive, the noted version is left behind on
    // purpose: the first tick after both return finds the difference and redraws.
    if (m_aggTradeFeed->buckets().version != m_largeTradesSeenVersion && visible && active)
        onAggTradeFeedChanged();
}

} // namespace vantorel
