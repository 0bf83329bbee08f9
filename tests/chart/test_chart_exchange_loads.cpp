/*
 * Checks the retry, cool-down and start rules of ChartExchangeLoads without waiting for real time.
 * The hooks play the chart: members of the test object say whether it is attached, count the
 * redraws and hold queued work until a test runs it by hand. Tests call the retry handler
 * themselves instead of waiting for the timer, and FakeClock moves the time the cool-down reads.
 * The hooks capture the test object, so a loads object must not outlive it.
 */
#include <QTest>

#include "chart/chart_exchange_loads.h"
#include "chart/candles/live_refresh_cooldown.h"
#include "fake_clock.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

// The chart's shared exchange bookkeeping: the one retry timer and its back-off, the cool-down,
// and the after-frame runner that starts nothing once the chart is gone.
class TestChartExchangeLoads final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void oneTimerServesBothKinds();
    void theRetryClearsOnlyThePendingKeys_data();
    void theRetryClearsOnlyThePendingKeys();
    void nothingHappensWhileDetached();
    void theCooldownIsSharedWithTheCandleRefresh();
    void aQueuedLoadStartsOnlyWhileAttached();

private:
    ChartExchangeLoads::Hooks hooks();
    bool m_attached = true;
    int m_redraws = 0;
    std::vector<std::function<void()>> m_frames;
};

ChartExchangeLoads::Hooks TestChartExchangeLoads::hooks()
{
    // Qt Test runs the test functions and data rows on one object, so without this reset the state
    // of one test would leak into the next.
    m_attached = true;
    m_redraws = 0;
    m_frames.clear();
    ChartExchangeLoads::Hooks h;
    // The lambda reads the member on each call, so a test can detach the chart after the loads
    // object is built.
    h.attached = [this] { return m_attached; };
    h.redraw = [this] { ++m_redraws; };
    h.afterFrame = [this](std::function<void()> work) { m_frames.push_back(std::move(work)); };
    h.random = [] { return 0.5; }; // no jitter
    return h;
}

void TestChartExchangeLoads::oneTimerServesBothKinds()
{
    ChartExchangeLoads loads(hooks());
    loads.scheduleDerivativesRetry(true);
    QVERIFY(loads.exchangeRetryTimer.isActive());
    QCOMPARE(loads.exchangeRetryTimer.interval(), 15'000);
    // A second miss before it fired only adds its kind.
    loads.scheduleDerivativesRetry(true);
    loads.scheduleDerivativesRetry(false);
    QCOMPARE(loads.exchangeRetryBackoff.attempts(), 1);
    QVERIFY(loads.marketStatsRetryPending && loads.orderFlowRetryPending);
    // Each retry that misses waits twice as long, up to two minutes.
    const QList<int> waits{30'000, 60'000, 120'000, 120'000};
    for (const int wait : waits) {
        // The handler stops the timer and clears the flags. Without it the next miss would only
        // join the pending retry and the wait would not grow. The fourth doubling of 15 s would
        // give 240 s and is cut to 120 s.
        loads.onExchangeRetryTimer();
        loads.scheduleDerivativesRetry(true);
        QCOMPARE(loads.exchangeRetryTimer.interval(), wait);
    }
    loads.exchangeRetryBackoff.reset();
    loads.onExchangeRetryTimer();
    loads.scheduleDerivativesRetry(false);
    QCOMPARE(loads.exchangeRetryTimer.interval(), 15'000);
}

void TestChartExchangeLoads::theRetryClearsOnlyThePendingKeys_data()
{
    QTest::addColumn<bool>("marketStats");
    QTest::addColumn<bool>("orderFlow");
    QTest::newRow("ratio and basis") << true << false;
    QTest::newRow("order flow") << false << true;
    QTest::newRow("both") << true << true;
}

void TestChartExchangeLoads::theRetryClearsOnlyThePendingKeys()
{
    QFETCH(bool, marketStats);
    QFETCH(bool, orderFlow);
    ChartExchangeLoads loads(hooks());
    loads.marketStatsRequestKey = u"a"_s;
    loads.orderFlowRequestKey = u"b"_s;
    // No schedule call here is about this key, so it must survive in all three rows.
    loads.derivativesRequestKey = u"c"_s;
    if (marketStats)
        loads.scheduleDerivativesRetry(true);
    if (orderFlow)
        loads.scheduleDerivativesRetry(false);
    loads.onExchangeRetryTimer();
    QCOMPARE(loads.marketStatsRequestKey.has_value(), !marketStats);
    QCOMPARE(loads.orderFlowRequestKey.has_value(), !orderFlow);
    QVERIFY(loads.derivativesRequestKey);
    QVERIFY(!loads.marketStatsRetryPending && !loads.orderFlowRetryPending);
    QVERIFY(!loads.exchangeRetryTimer.isActive());
    // The row with both kinds also gives one redraw, as a single run of the handler serves both
    // flags.
    QCOMPARE(m_redraws, 1);
}

void TestChartExchangeLoads::nothingHappensWhileDetached()
{
    ChartExchangeLoads loads(hooks());
    loads.marketStatsRequestKey = u"a"_s;
    m_attached = false;
    loads.scheduleDerivativesRetry(true);
    QVERIFY(!loads.exchangeRetryTimer.isActive());
    QVERIFY(!loads.marketStatsRetryPending);
    m_attached = true;
    loads.scheduleDerivativesRetry(true);
    m_attached = false;
    // The chart goes away between arming and firing: the handler must then keep the key and ask
    // for no redraw.
    loads.onExchangeRetryTimer();
    QVERIFY(loads.marketStatsRequestKey);
    QCOMPARE(m_redraws, 0);
    // The false result tells the caller that the change was not applied, and the next line checks
    // that the lambda did not run.
    QVERIFY(!loads.applyWithRedraw([&] { loads.ratioUnavailable = true; }, {u"market-stats"_s}));
    QVERIFY(!loads.ratioUnavailable);
}

void TestChartExchangeLoads::theCooldownIsSharedWithTheCandleRefresh()
{
    test::FakeClock clock;
    LiveRefreshCooldown cooldown;
    ChartExchangeLoads::Hooks h = hooks();
    // The hook holds a plain pointer, so the cool-down is declared before the loads object and
    // outlives it.
    h.cooldown = &cooldown;
    ChartExchangeLoads loads(std::move(h));
    QVERIFY(!loads.exchangeCoolingDown());
    loads.recordExchangeRateLimit(ExchangeRateLimitError(std::chrono::seconds(120)));
    QVERIFY(cooldown.isCoolingDown());
    QCOMPARE(*loads.exchangeCooldownUntil(), clock.now().addSecs(120));
    clock.advanceSeconds(119);
    QVERIFY(loads.exchangeCoolingDown());
    // The end is exclusive: at 119 s the wait still holds, at exactly 120 s it is over.
    clock.advanceSeconds(1);
    QVERIFY(!loads.exchangeCoolingDown());
    // The candle refresh's own wait counts as well.
    cooldown.recordRateLimit(std::chrono::seconds(30));
    QVERIFY(loads.exchangeCoolingDown());
}

void TestChartExchangeLoads::aQueuedLoadStartsOnlyWhileAttached()
{
    ChartExchangeLoads loads(hooks());
    int started = 0;
    const auto load = [&started]() -> QCoro::Task<> {
        ++started;
        co_return;
    };
    loads.runAfterFrame(load);
    loads.runAfterFrame(load);
    QCOMPARE(started, 0); // not before the frame
    m_attached = false;
    // Attachment is checked when the frame runs, not when the load is queued: this load was queued
    // while attached and is still dropped.
    m_frames.front()();
    QCOMPARE(started, 0);
    m_attached = true;
    // A QCoro task runs as soon as it is called, so the counter has moved by the time the callback
    // returns.
    m_frames.back()();
    QCOMPARE(started, 1);
}

QTEST_MAIN(TestChartExchangeLoads)
#include "test_chart_exchange_loads.moc"
