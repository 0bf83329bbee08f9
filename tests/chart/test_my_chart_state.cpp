#include <atomic>
#include <optional>

#include <QJsonArray>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>

#include "auth_fixture.h"
#include "chart/base/frame_scheduler.h"
#include "chart/candles/candle_payload.h"
#include "chart/candles/candle_row.h"
#include "chart/indicators/flow/order_flow_panel_inputs.h"
#include "chart/market/liquidation_feed.h"
#include "chart/my_chart_screen_state.h"
#include "fake_clock.h"
#include "fake_stream_channel.h"
#include "foundation/session/activity_tracker.h"
#include "standin_process.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using vantorel::test::AuthFixture;
using vantorel::test::FakeClock;
using vantorel::test::FakeConnections;
using vantorel::test::StandinProcess;

namespace {

const QString kCandlesPath = u"/dashboard/price-candles"_s;
const QString kUser = u"demo@vantorel.local"_s;

// Frames are painted when the test says so.
class ManualFrames final : public FrameScheduler
{
public:
    void afterNextFrame(std::function<void()> callback) override { m_pending.push_back(std::move(callback)); }
    void paint()
    {
        const auto due = std::exchange(m_pending, {});
        for (const auto &callback : due)
            callback();
    }

private:
    std::vector<std::function<void()>> m_pending;
};

QJsonObject payloadOf(const QString &symbol, int rows)
{
    QJsonArray data;
    for (int i = 0; i < rows; ++i)
        data.append(QJsonObject{{u"open_time_ms"_s, 1'780'000'000'000LL + i * 60'000LL},
                                {u"open"_s, 100.0},
                                {u"high"_s, 101.0},
                                {u"low"_s, 99.0},
                                {u"close"_s, 100.5},
                                {u"volume"_s, 3.0}});
    return QJsonObject{{u"symbol"_s, symbol}, {u"timeframe"_s, u"1h"_s}, {u"data"_s, data}};
}

qsizetype rowCount(const MyChartScreenState &state)
{
    return state.candlePayload() ? state.candles().size() : 0;
}

} // namespace

// The Do Vuvov chart's state: start-up order, the user's choices, the candle loads against the
// stand-in, the superseded answers and the liquidation follow.
class TestMyChartState final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void refreshingIsToldOneFrameLater();
    void initialWindow_data();
    void initialWindow();
    void reloadCounterWaitsForThePreferences();
    void firstLoadFitsTheNewestCandlesAndPagesOlderOnes();
    void shortTimeframesComeFromTheExchange();
    void theShownChoiceDoesNothing();
    void aSupersededAnswerIsDropped();
    void rateLimitedLiveRefreshCoolsDown();
    void aRateLimitedOlderPageCoolsDown();
    void aReplacedChartsOlderPageDoesNotHoldTheNewOne();
    void aLiveMergeOvertakenByAnOlderPageIsDropped();
    void liquidationsPauseAndResumeTheSameEntry();
    void liquidationsAvailableAgainOnReconnect();
    void aSixthFollowedSymbolDropsTheOldest();
    void exchangeKlinesTakeThePlaceOfAShortTimeframeTheBackendLacks();
    void olderPagesRunToTheOldestCandleAndWaitOutAFailure();
    void liveRefreshCoolDowns_data();
    void liveRefreshCoolDowns();
    void aFailedLoadRetriesByItselfUntilAnswered();

private:
    MyChartScreenState::Inputs inputs();
    std::unique_ptr<MyChartScreenState> makeState();
    bool loaded(MyChartScreenState &state);

    StandinProcess m_standin;
    std::unique_ptr<AuthFixture> m_app;
    ManualFrames m_frames;
    ActivityTracker m_activity;
    FakeConnections m_connections;
    QList<bool> m_refreshing;
    QStringList m_picked;
};

void TestMyChartState::initTestCase()
{
    QVERIFY2(m_standin.start(), m_standin.output().constData());
    m_app = std::make_unique<AuthFixture>(m_standin.backendUrl());
    m_app->signInAs(m_standin, kUser);
    QVERIFY(!m_app->session.token().value_or(QString()).isEmpty());
}

void TestMyChartState::init()
{
    m_standin.resetControls();
    m_refreshing.clear();
    m_picked.clear();
    m_connections.opened.clear();
    m_activity.setActive(true);
}

void TestMyChartState::cleanup()
{
    m_frames.paint();
}

MyChartScreenState::Inputs TestMyChartState::inputs()
{
    MyChartScreenState::Inputs in;
    in.session = &m_app->session;
    in.exchange.futuresBase = m_standin.futuresRestUrl();
    in.exchange.spotBase = m_standin.spotRestUrl();
    in.frames = &m_frames;
    in.activity = &m_activity;
    in.makeLiquidationFeed = [this](QObject *parent) {
        return new LiquidationFeed(m_connections.connector(), &Clock::now, [] { return 0.5; }, parent);
    };
    in.onRefreshingChanged = [this](bool refreshing) { m_refreshing.append(refreshing); };
    in.onSymbolPicked = [this](const QString &symbol) { m_picked.append(symbol); };
    return in;
}

std::unique_ptr<MyChartScreenState> TestMyChartState::makeState()
{
    auto state = std::make_unique<MyChartScreenState>(inputs());
    state->initMyChartState();
    state->setScreenSize(1400, 900);
    state->setPricePaneWidth(900);
    return state;
}

// Waits for the full load and the older page it starts, painting frames as the view would.
bool TestMyChartState::loaded(MyChartScreenState &state)
{
    QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
        m_frames.paint();
        QTest::qWait(20);
        m_frames.paint();
        if (state.candlePayload() && !state.candlesLoading() && !state.olderHistoryLoading()
            && state.initialViewApplied())
            return true;
    }
    return false;
}

void TestMyChartState::initialWindow_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<double>("maxZoom");
    // Wide: 300 candles wanted; the zoom stays within 1 .. rows / 12 (at most 256).
    QTest::newRow("60 rows") << 60 << 1400.0 << 1.0 << 5.0;
    QTest::newRow("600 rows") << 600 << 1400.0 << 2.0 << 50.0;
    QTest::newRow("6,000 rows") << 6000 << 1400.0 << 20.0 << 256.0;
    // Narrow: 60 candles wanted.
    QTest::newRow("600 rows, narrow") << 600 << 500.0 << 10.0 << 50.0;
}

void TestMyChartState::initialWindow()
{
    QFETCH(int, rows);
    QFETCH(double, width);
    QFETCH(double, zoom);
    QFETCH(double, maxZoom);
    auto state = std::make_unique<MyChartScreenState>(inputs());
    state->initMyChartState();
    state->setScreenSize(width, 900);
    state->setPricePaneWidth(width - 100);
    state->applyChartPayload(payloadOf(u"BTC/USDT"_s, rows), std::nullopt);
    m_frames.paint();
    QVERIFY(state->initialViewApplied());
    const ViewTransform view = state->viewTransform().value();
    QCOMPARE(view.zoom(), zoom);
    QCOMPARE(state->maxZoom(), maxZoom);
    // The newest candles end at the right edge of the plot.
    QCOMPARE(view.tx(), -(*state->plotWidth() * (zoom - 1)));
    // And still do once the pane is narrower or wider.
    for (const double pane : {width / 2, width * 1.5}) {
        state->setPricePaneWidth(pane);
        const ViewTransform resized = state->viewTransform().value();
        QCOMPARE(resized.zoom(), zoom);
        QVERIFY(qFuzzyCompare(1 + resized.tx(), 1 - *state->plotWidth() * (zoom - 1)));
    }
    state->disposeMyChartState();
}

void TestMyChartState::refreshingIsToldOneFrameLater()
{
    auto state = makeState();
    QVERIFY(state->candlesLoading());
    QVERIFY(m_refreshing.isEmpty());
    m_frames.paint();
    QCOMPARE(m_refreshing, QList<bool>{true});

    // The full-screen host gives no callback and gets no calls.
    MyChartScreenState::Inputs quiet = inputs();
    quiet.onRefreshingChanged = {};
    MyChartScreenState full(quiet);
    full.initMyChartState();
    m_frames.paint();
    QCOMPARE(m_refreshing, QList<bool>{true});
}

void TestMyChartState::reloadCounterWaitsForThePreferences()
{
    const int before = m_standin.requestCount(kCandlesPath);
    auto state = makeState();
    state->reloadOnCounterChange(0, 1);
    QTest::qWait(300);
    QCOMPARE(m_standin.requestCount(kCandlesPath), before);
    QVERIFY(!state->candlePayload());

    state->preferencesApplied(u"ETH/USDT"_s, u"1h"_s, {});
    QVERIFY(loaded(*state));
    QCOMPARE(state->chartSymbol(), u"ETH/USDT"_s);
    const int afterFirst = m_standin.requestCount(kCandlesPath);
    // The first load and the older page it starts, nothing more.
    QCOMPARE(afterFirst - before, 2);

    state->reloadOnCounterChange(1, 1);
    QTest::qWait(200);
    QCOMPARE(m_standin.requestCount(kCandlesPath), afterFirst);
    state->reloadOnCounterChange(1, 2);
    QVERIFY(state->candlesLoading());
    QVERIFY(loaded(*state));
    QVERIFY(m_standin.requestCount(kCandlesPath) > afterFirst);
}

void TestMyChartState::firstLoadFitsTheNewestCandlesAndPagesOlderOnes()
{
    auto state = makeState();
    state->preferencesApplied(u"BTC/USDT"_s, u"1h"_s, {});
    QVERIFY(loaded(*state));
    QCOMPARE(state->chartSymbol(), u"BTC/USDT"_s);
    QCOMPARE(state->chartTimeframe(), u"1h"_s);
    // 300 candles and then the older page of 120: the window keeps the 300 newest on screen.
    QCOMPARE(rowCount(*state), 420);
    const ViewTransform view = state->viewTransform().value();
    QVERIFY2(qAbs(view.zoom() - 420.0 / 300.0) < 1e-9, qPrintable(QString::number(view.zoom())));
    const double plot = *state->plotWidth();
    QVERIFY(qAbs(view.tx() + plot * (view.zoom() - 1)) < 1e-6);
    QCOMPARE(state->maxZoom(), 35.0);
    QCOMPARE(state->visibleEnd(), 419);
    QVERIFY(state->visibleStart() >= 115 && state->visibleStart() <= 125);
    QCOMPARE(m_refreshing.first(), true);
    QCOMPARE(m_refreshing.last(), false);
}

void TestMyChartState::shortTimeframesComeFromTheExchange()
{
    auto state = makeState();
    const int klinesBefore = m_standin.requestCount(u"/fapi/v1/klines"_s);
    state->preferencesApplied(u"BTC/USDT"_s, u"1m"_s, {});
    QVERIFY(loaded(*state));
    QCOMPARE(state->candlePayload()->value(u"timeframe"_s).toString(), u"1m"_s);
    QVERIFY(rowCount(*state) >= 300);
    QVERIFY(m_standin.requestCount(u"/fapi/v1/klines"_s) > klinesBefore);
    const QJsonArray offered = state->candlePayload()->value(u"available_timeframes"_s).toArray();
    QVERIFY(offered.contains(u"1m"_s) && offered.contains(u"5m"_s));
}

void TestMyChartState::theShownChoiceDoesNothing()
{
    auto state = makeState();
    state->preferencesApplied(u"BTC/USDT"_s, u"4h"_s, {});
    QVERIFY(loaded(*state));
    const int requests = m_standin.requestCount(kCandlesPath);
    state->selectChartSymbol(u"BTC/USDT"_s);
    state->selectChartSymbol(std::nullopt);
    state->selectChartTimeframe(u"4h"_s);
    QTest::qWait(200);
    QVERIFY(m_picked.isEmpty());
    QVERIFY(!state->candlesLoading());
    QCOMPARE(m_standin.requestCount(kCandlesPath), requests);

    state->selectChartTimeframe(u"1h"_s);
    QVERIFY(m_picked.isEmpty()); // the linked coin stays for a timeframe
    QVERIFY(loaded(*state));
    QCOMPARE(state->candlePayload()->value(u"timeframe"_s).toString(), u"1h"_s);
    state->selectChartSymbol(u"SOL/USDT"_s);
    QCOMPARE(m_picked, QStringList{u"SOL/USDT"_s});
    QVERIFY(loaded(*state));
    QCOMPARE(state->candlePayload()->value(u"symbol"_s).toString(), u"SOL/USDT"_s);
}

void TestMyChartState::aSupersededAnswerIsDropped()
{
    auto state = makeState();
    state->preferencesApplied(u"BTC/USDT"_s, u"1h"_s, {});
    QVERIFY(loaded(*state));
    // ETH's answer comes late, after SOL's.
    m_standin.control("POST", u"/control/faults"_s,
                      {{u"path"_s, kCandlesPath}, {u"server"_s, u"backend"_s}, {u"delay_ms"_s, 1500}});
    QCOMPARE(m_standin.lastControlStatus(), 200);
    state->selectChartSymbol(u"ETH/USDT"_s);
    state->selectChartSymbol(u"SOL/USDT"_s);
    QVERIFY(loaded(*state));
    QCOMPARE(state->candlePayload()->value(u"symbol"_s).toString(), u"SOL/USDT"_s);
    QTest::qWait(1800);
    m_frames.paint();
    QCOMPARE(state->candlePayload()->value(u"symbol"_s).toString(), u"SOL/USDT"_s);
    QCOMPARE(state->chartSymbol(), u"SOL/USDT"_s);
    QVERIFY(!state->candlesLoading());
}

void TestMyChartState::rateLimitedLiveRefreshCoolsDown()
{
    auto state = makeState();
    state->preferencesApplied(u"BTC/USDT"_s, u"1h"_s, {});
    QVERIFY(loaded(*state));
    m_standin.control("POST", u"/control/exchange/limit"_s,
                      {{u"status"_s, 429}, {u"retry_after"_s, 30}, {u"path"_s, u"/fapi/v1/klines"_s}});
    QCOMPARE(m_standin.lastControlStatus(), 200);
    const int before = m_standin.requestCount(u"/fapi/v1/klines"_s);
    test::runTask(state->refreshLatestCandles());
    QCOMPARE(m_standin.requestCount(u"/fapi/v1/klines"_s), before + 1);
    QVERIFY(state->exchangeCooldown().isCoolingDown());
    test::runTask(state->refreshLatestCandles());
    QCOMPARE(m_standin.requestCount(u"/fapi/v1/klines"_s), before + 1);
}

// Older pages wait for the exchange like every other request: asking on during a ban lengthens it.
void TestMyChartState::aRateLimitedOlderPageCoolsDown()
{
    auto state = makeState();
    state->preferencesApplied(u"BTC/USDT"_s, u"1m"_s, {});
    QVERIFY(loaded(*state));
    QVERIFY(state->hasMoreHistory());
    const qsizetype rows = rowCount(*state);
    m_standin.control("POST", u"/control/exchange/limit"_s,
                      {{u"status"_s, 418}, {u"retry_after"_s, 300}, {u"path"_s, u"/fapi/v1/klines"_s}});
    QCOMPARE(m_standin.lastControlStatus(), 200);
    const int before = m_standin.requestCount(u"/fapi/v1/klines"_s);
    test::runTask(state->loadOlderCandles());
    QCOMPARE(m_standin.requestCount(u"/fapi/v1/klines"_s), before + 1);
    QVERIFY(state->exchangeCooldown().isCoolingDown());

    // Neither the pacing's retry nor the left edge asks again meanwhile; the history is not over.
    FakeClock clock(QDateTime::currentDateTimeUtc().addSecs(60));
    test::runTask(state->loadOlderCandles());
    state->loadOlderCandlesAtLeftEdge(ViewTransform::identity());
    test::runTask(state->refreshLatestCandles());
    QTest::qWait(100);
    QCOMPARE(m_standin.requestCount(u"/fapi/v1/klines"_s), before + 1);
    QVERIFY(state->hasMoreHistory());
    QCOMPARE(rowCount(*state), rows);
}

// An older page still running when another coin's candles arrive neither holds back nor delays
// that chart's own first older page.
void TestMyChartState::aReplacedChartsOlderPageDoesNotHoldTheNewOne()
{
    auto state = makeState();
    state->preferencesApplied(u"BTC/USDT"_s, u"1m"_s, {});
    QVERIFY(loaded(*state));
    QVERIFY(state->hasMoreHistory());
    // BTC's next page answers late, and then fails.
    m_standin.control("POST", u"/control/faults"_s,
                      {{u"server"_s, u"futures"_s}, {u"path"_s, u"/fapi/v1/klines"_s}, {u"count"_s, 1},
                       {u"delay_ms"_s, 4000}, {u"status"_s, 500}});
    QCOMPARE(m_standin.lastControlStatus(), 200);
    QCoro::Task<> stale = state->loadOlderCandles();
    QVERIFY(state->olderHistoryLoading());

    state->selectChartSymbol(u"ETH/USDT"_s);
    QVERIFY(QTest::qWaitFor([&] {
        m_frames.paint();
        return state->candlePayload() && state->candlePayload()->value(u"symbol"_s).toString() == u"ETH/USDT"_s
               && rowCount(*state) > 300 && !state->olderHistoryLoading();
    }, 20000));
    test::runTask(std::move(stale));
    m_frames.paint();
    // The stale failure changed nothing of the new chart: it pages on at once.
    QVERIFY(!state->olderHistoryLoading());
    const qsizetype rows = rowCount(*state);
    // Past the one-page-a-second spacing, and nothing more.
    FakeClock clock(QDateTime::currentDateTimeUtc().addSecs(2));
    state->loadOlderCandlesAtLeftEdge(ViewTransform::identity());
    QVERIFY(state->olderHistoryLoading());
    QVERIFY(QTest::qWaitFor([&] { return !state->olderHistoryLoading(); }, 20000));
    QVERIFY(rowCount(*state) > rows);
}

// The live merge runs on a worker thread: an older page that lands meanwhile is kept, and the
// rows merged before it are dropped, not shown over it.
void TestMyChartState::aLiveMergeOvertakenByAnOlderPageIsDropped()
{
    QSemaphore release;
    std::atomic<int> runs = 0;
    int afters = 0;
    MyChartScreenState::Inputs in = inputs();
    in.liveRowsWork = [&] {
        LiveRowsWork work;
        work.run = [&](const CandlePayload &, const std::shared_ptr<const ChartCandles> &) {
            ++runs;
            release.acquire();
        };
        work.after = [&] { ++afters; };
        return work;
    };
    auto state = std::make_unique<MyChartScreenState>(std::move(in));
    state->initMyChartState();
    state->setScreenSize(1400, 900);
    state->setPricePaneWidth(900);
    state->preferencesApplied(u"BTC/USDT"_s, u"1m"_s, {});
    QVERIFY(loaded(*state));
    // A failed check must not leave the worker waiting.
    const auto releaseAtEnd = qScopeGuard([&] { release.release(); });

    // The stand-in's newest candle moves with its trades: refresh until a merge changes rows.
    std::optional<QCoro::Task<>> refresh;
    QDeadlineTimer deadline(20000);
    while (runs == 0 && !deadline.hasExpired()) {
        QTest::qWait(700);
        refresh.emplace(state->refreshLatestCandles());
        QTRY_VERIFY(runs == 1 || refresh->isReady());
    }
    QCOMPARE(runs.load(), 1);
    const std::shared_ptr<const ChartCandles> before = state->sharedCandles();
    test::runTask(state->loadOlderCandles());
    const qsizetype withPage = state->candles().size();
    QVERIFY(withPage > before->size());
    // Every refresh that got candles ends with after, whether its merge changed rows or not.
    const int aftersBefore = afters;
    release.release();
    QTRY_COMPARE(afters, aftersBefore + 1);
    QCOMPARE(state->candles().size(), withPage);
    QCOMPARE(state->candles().newestStamp(), before->newestStamp());
}

void TestMyChartState::liquidationsPauseAndResumeTheSameEntry()
{
    FakeClock clock;
    auto state = makeState();
    state->setEnabledIndicators({u"liquidations"_s});
    state->applyChartPayload(payloadOf(u"BTC/USDT"_s, 5), std::nullopt);
    QCOMPARE(state->liquidationSymbol(), u"btcusdt"_s);
    QCOMPARE(m_connections.opened.size(), 1);
    QVERIFY(m_connections.opened.last()->url.toString().endsWith(u"btcusdt@forceOrder"_s));
    const qint64 since = clock.now().toMSecsSinceEpoch();

    clock.advanceSeconds(10);
    const qint64 pausedAt = clock.now().toMSecsSinceEpoch();
    m_activity.setActive(false);
    state->followLiquidationFeed();
    QCOMPARE(state->liquidationSymbol(), std::nullopt);
    QCOMPARE(state->liquidationHistory().size(), 1);
    QCOMPARE(state->liquidationHistory().first().second.pausedAt, pausedAt);

    clock.advanceSeconds(50);
    m_activity.setActive(true);
    state->followLiquidationFeed();
    QCOMPARE(state->liquidationSymbol(), u"btcusdt"_s);
    const LiquidationHistory &entry = state->liquidationHistory().first().second;
    QCOMPARE(entry.pausedAt, std::nullopt);
    QCOMPARE(entry.since, since);
    QCOMPARE(entry.gaps, (QList<std::pair<qint64, qint64>>{{pausedAt, pausedAt + 50'000}}));

    // Turning the indicator off pauses it the same way.
    state->setEnabledIndicators({});
    state->followLiquidationFeed();
    QCOMPARE(state->liquidationSymbol(), std::nullopt);
    QVERIFY(state->liquidationHistory().first().second.pausedAt);
}

// The panel leaves "unavailable" when the stream is back, not at the next liquidation, which may
// be long in coming.
void TestMyChartState::liquidationsAvailableAgainOnReconnect()
{
    FakeClock clock;
    auto state = makeState();
    state->setEnabledIndicators({u"liquidations"_s});
    state->applyChartPayload(payloadOf(u"BTC/USDT"_s, 5), std::nullopt);
    auto *feed = state->findChild<LiquidationFeed *>();
    QVERIFY(feed);
    vantorel::test::FakeChannel *first = m_connections.opened.last();
    first->open();
    first->fail();
    first->end();
    QVERIFY(orderFlowPanelData(*state, false).liquidationStreamUnavailable);

    QSignalSpy changes(state.get(), &MyChartScreenState::changed);
    feed->onReconnectDue();
    QVERIFY(orderFlowPanelData(*state, false).liquidationStreamUnavailable); // not open yet
    m_connections.opened.last()->open();
    QVERIFY(!orderFlowPanelData(*state, false).liquidationStreamUnavailable);
    QCOMPARE(changes.size(), 1);
    QCOMPARE(state->liquidationHistory().first().second.events.size(), 0);
}

void TestMyChartState::aSixthFollowedSymbolDropsTheOldest()
{
    FakeClock clock;
    auto state = makeState();
    state->setEnabledIndicators({u"liquidations"_s});
    const QStringList symbols{u"BTC/USDT"_s, u"ETH/USDT"_s, u"SOL/USDT"_s, u"XRP/USDT"_s, u"BNB/USDT"_s};
    for (const QString &symbol : symbols)
        state->applyChartPayload(payloadOf(symbol, 3), std::nullopt);
    state->applyChartPayload(payloadOf(u"BTC/USDT"_s, 3), std::nullopt); // BTC is the newest again
    state->applyChartPayload(payloadOf(u"DOGE/USDT"_s, 3), std::nullopt);
    QStringList kept;
    for (const auto &entry : state->liquidationHistory())
        kept.append(entry.first);
    QCOMPARE(kept, (QStringList{u"solusdt"_s, u"xrpusdt"_s, u"bnbusdt"_s, u"btcusdt"_s, u"dogeusdt"_s}));
}

// The backend serves no 1m: its answer's rows give way to 300 exchange klines of 1m, marked as
// the exchange's, before any older page (no frame is painted yet).
void TestMyChartState::exchangeKlinesTakeThePlaceOfAShortTimeframeTheBackendLacks()
{
    const int backendBefore = m_standin.requestCount(kCandlesPath);
    const int klinesBefore = m_standin.requestCount(u"/fapi/v1/klines"_s);
    auto state = makeState();
    state->preferencesApplied(u"ETH/USDT"_s, u"1m"_s, {});
    QTRY_VERIFY_WITH_TIMEOUT(state->candlePayload() && !state->candlesLoading(), 15000);
    const CandlePayload payload = state->candlePayload();
    QCOMPARE(payload->value(u"_source"_s).toString(), u"binance"_s);
    QCOMPARE(payload->value(u"timeframe"_s).toString(), u"1m"_s);
    QCOMPARE(payload->value(u"symbol"_s).toString(), u"ETH/USDT"_s);
    QVERIFY(payload->value(u"has_more_history"_s).toBool());
    QCOMPARE(state->candleCount(), 300);
    // Minute candles, not the backend's 15m ones.
    const std::vector<double> &open = state->candles().columns().openTime;
    for (std::size_t i = 1; i < open.size(); ++i)
        QCOMPARE(open[i] - open[i - 1], 60'000.0);
    QCOMPARE(m_standin.requestCount(kCandlesPath), backendBefore + 1);
    QCOMPARE(m_standin.requestCount(u"/fapi/v1/klines"_s), klinesBefore + 1);
    QVERIFY(!state->candleFallback());
    // The backend's list does not hold 1m: the chart still offers it.
    QVERIFY(!state->availableTimeframes().contains(u"1m"_s));
    QVERIFY(payload->value(u"available_timeframes"_s).toArray().contains(u"1m"_s));
}

// A listing of a few weeks, 1h candles: the left edge pulls 120 older ones a page until the
// backend says there are no more; a failed page makes the edge wait 2 s before it asks again.
void TestMyChartState::olderPagesRunToTheOldestCandleAndWaitOutAFailure()
{
    auto state = makeState();
    state->preferencesApplied(u"NOVA/USDT"_s, u"1h"_s, {});
    QVERIFY(loaded(*state));
    QVERIFY(state->hasMoreHistory());
    FakeClock clock(QDateTime::currentDateTimeUtc());
    const ViewTransform atTheEdge;
    const auto pull = [&] {
        state->loadOlderCandlesAtLeftEdge(atTheEdge);
        QTRY_VERIFY_WITH_TIMEOUT(!state->olderHistoryLoading(), 15000);
    };

    m_standin.control("POST", u"/control/faults"_s,
                      {{u"path"_s, kCandlesPath}, {u"server"_s, u"backend"_s}, {u"status"_s, 503}, {u"count"_s, 1}});
    int asked = m_standin.requestCount(kCandlesPath);
    const int rows = state->candleCount();
    clock.advanceMs(1000);
    pull();
    QCOMPARE(m_standin.requestCount(kCandlesPath), asked + 1);
    QCOMPARE(state->candleCount(), rows);
    QVERIFY(state->hasMoreHistory());
    clock.advanceMs(1999);
    pull();
    QCOMPARE(m_standin.requestCount(kCandlesPath), asked + 1);
    clock.advanceMs(1);
    pull();
    QCOMPARE(m_standin.requestCount(kCandlesPath), asked + 2);
    QCOMPARE(state->candleCount(), rows + 120);

    for (int page = 0; page < 20 && state->hasMoreHistory(); ++page) {
        clock.advanceMs(1000);
        pull();
    }
    QVERIFY(!state->hasMoreHistory());
    // The oldest candle is the listing's first hour.
    const double oldest = state->candles().columns().openTime.front();
    QCOMPARE(qint64(oldest) % 3'600'000, 0);
    // Nothing further is asked for.
    asked = m_standin.requestCount(kCandlesPath);
    clock.advanceMs(5000);
    pull();
    QCOMPARE(m_standin.requestCount(kCandlesPath), asked);
    QCOMPARE(state->candles().columns().openTime.front(), oldest);
}

void TestMyChartState::liveRefreshCoolDowns_data()
{
    QTest::addColumn<QString>("cause");
    QTest::addColumn<qint64>("waitMs");
    QTest::newRow("429 with retry-after 17") << u"limit"_s << qint64(17'000);
    QTest::newRow("used weight 1200") << u"weight"_s << qint64(10'000);
}

// The exchange's own answers set the live refresh's pauses: no klines request goes out until
// the pause has passed, and the first tick after it asks again.
void TestMyChartState::liveRefreshCoolDowns()
{
    QFETCH(QString, cause);
    QFETCH(qint64, waitMs);
    auto state = makeState();
    state->preferencesApplied(u"BTC/USDT"_s, u"1h"_s, {});
    QVERIFY(loaded(*state));
    FakeClock clock(QDateTime::currentDateTimeUtc());
    if (cause == u"limit")
        m_standin.control("POST", u"/control/exchange/limit"_s,
                          {{u"status"_s, 429}, {u"retry_after"_s, 17}, {u"path"_s, u"/fapi/v1/klines"_s}});
    else
        m_standin.control("POST", u"/control/exchange/weight"_s, {{u"weight"_s, 1200}});
    QCOMPARE(m_standin.lastControlStatus(), 200);
    const auto klines = [&] { return m_standin.requestCount(u"/fapi/v1/klines"_s); };
    const int before = klines();
    test::runTask(state->refreshLatestCandles());
    QCOMPARE(klines(), before + 1);
    QVERIFY(state->exchangeCooldown().until());
    QCOMPARE(clock.now().msecsTo(*state->exchangeCooldown().until()), waitMs);
    clock.advanceMs(waitMs - 1);
    test::runTask(state->refreshLatestCandles());
    QCOMPARE(klines(), before + 1);
    clock.advanceMs(1);
    test::runTask(state->refreshLatestCandles());
    // The 3 s timer may have been the first to ask.
    QVERIFY(klines() >= before + 2);
}

// A failed full load arms its own retry on the back-off's rules; the retry's answer clears the
// failure and starts the row again.
void TestMyChartState::aFailedLoadRetriesByItselfUntilAnswered()
{
    MyChartScreenState::Inputs in = inputs();
    in.loadRetryFirst = std::chrono::milliseconds(50);
    in.loadRetryLongest = std::chrono::milliseconds(200);
    auto state = std::make_unique<MyChartScreenState>(std::move(in));
    state->initMyChartState();
    state->setScreenSize(1400, 900);
    state->setPricePaneWidth(900);
    m_standin.control("POST", u"/control/faults"_s,
                      {{u"path"_s, kCandlesPath}, {u"server"_s, u"backend"_s}, {u"status"_s, 503}, {u"count"_s, 3}});
    const int asked = m_standin.requestCount(kCandlesPath);
    state->preferencesApplied(u"SOL/USDT"_s, u"4h"_s, {});
    QTRY_VERIFY_WITH_TIMEOUT(state->loadFailure().has_value(), 15000);
    // Nothing was shown before: no candles stand under the choice.
    QVERIFY(!state->loadFailure()->keptPrevious);
    QCOMPARE(state->loadFailure()->choice, (CandleChoice{u"SOL/USDT"_s, u"4h"_s}));
    QVERIFY(!state->candlePayload());
    // Three failures, then the fourth try answers without anyone asking.
    QVERIFY(loaded(*state));
    QVERIFY(!state->loadFailure());
    QVERIFY(!state->loadRetry().pending());
    QCOMPARE(state->loadRetry().attempts(), 0);
    QCOMPARE(state->candlePayload()->value(u"timeframe"_s).toString(), u"4h"_s);
    // The four full loads and the older page after the last.
    QCOMPARE(m_standin.requestCount(kCandlesPath), asked + 5);
}

QTEST_MAIN(TestMyChartState)
#include "test_my_chart_state.moc"
