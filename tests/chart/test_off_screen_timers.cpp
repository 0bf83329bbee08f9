/*
 * Checks that periodic work stops while its owner is off screen and starts again on return. Each
 * data row pairs a kind of work with a way of leaving; start() builds the owner inside a fresh Rig
 * and hands back a probe, which the test reads before, during and after the absence. Leaving
 * travels either through the lifecycle state or through a hide event sent to the view. The
 * signed-in session is shared by the test functions, so it is made before the first of them and
 * released after the last.
 */
#include <functional>
#include <memory>

#include <QCoreApplication>
#include <QEvent>
#include <QTest>

#include "alerts/alert_host_controller.h"
#include "alerts/alert_sound_player.h"
#include "alerts/price_alert_service.h"
#include "auth_fixture.h"
#include "chart/market/agg_trade_feed.h"
#include "chart/market/agg_trade_feed_hub.h"
#include "chart/market/agg_trade_stream.h"
#include "chart/market/exchange_request_limiter.h"
#include "chart/my_chart_screen_state.h"
#include "fake_clock.h"
#include "fake_stream_channel.h"
#include "fake_trade_history.h"
#include "foundation/session/activity_tracker.h"
#include "foundation/session/app_lifecycle.h"
#include "foundation/session/on_screen_watch.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {

enum class Work { tickerTimers, liveRefresh, tradeFeedPrune };
enum class Away { minimised, cardHidden };

// One owner of periodic work, on a fake clock, its view a plain object that gets the show and
// hide events a card gets, its window the lifecycle's.
struct Rig
{
    // Members are destroyed in reverse order, so the clock, the lifecycle and the view outlast the
    // owners below that point to them.
    test::FakeClock clock;
    AppLifecycle lifecycle;
    QObject view;
    ActivityTracker activity;
    test::FakeConnections connections;
    test::FakeTradeHistory history;
    ExchangeRequestLimiter limiter{&Clock::now};
    // The factory reads connections, history and limiter through this, so they are declared above
    // the hub. The fixed 0.5 gives the stream the same draw in every run.
    AggTradeFeedHub hub{[this](const QString &symbol) {
                            return new AggTradeFeed(symbol, new AggTradeStream(AggTradeStream::Seams{
                                                                .connect = connections.connector(),
                                                                .historyGet = history.get(),
                                                                .limiter = &limiter,
                                                                .random = [] { return 0.5; }}));
                        },
                        &lifecycle};
    PriceAlertService alerts;
    AlertSoundPlayer player;
    OnScreenWatch tickerScreen{&lifecycle};
    // Empty until start() fills the one the row asks for. Both stand last so that they are
    // destroyed before the screen watch, hub and lifecycle they were given.
    std::unique_ptr<AlertHostController> ticker;
    std::unique_ptr<MyChartScreenState> chart;

    void away(Away how)
    {
        if (how == Away::minimised) {
            lifecycle.setState(AppLifecycleState::Hidden);
            return;
        }
        // sendEvent delivers before it returns, so the caller can read the timers right
        // afterwards. This is a bare QEvent, not a QHideEvent, so a receiver may rely on its type
        // alone.
        QEvent hide(QEvent::Hide);
        QCoreApplication::sendEvent(&view, &hide);
    }

    void back(Away how)
    {
        if (how == Away::minimised) {
            lifecycle.setState(AppLifecycleState::Resumed);
            return;
        }
        QEvent show(QEvent::Show);
        QCoreApplication::sendEvent(&view, &show);
    }
};

// Answers with empty objects and counts the announcement requests alone, which makes loads the
// number of reloads. The counter is held by reference and must live as long as the sources can be
// called.
AlertTickerSources emptySources(int &loads)
{
    return {
        .announcements = [&loads](QString, QString) -> QCoro::Task<QJsonObject> {
            ++loads;
            co_return QJsonObject{};
        },
        .displaySettings = []() -> QCoro::Task<QJsonObject> { co_return QJsonObject{}; },
        .tenantSettings = [](QString) -> QCoro::Task<QJsonObject> { co_return QJsonObject{}; },
    };
}

} // namespace

// Stands outside the unnamed namespace because the macro specialises a Qt template and has to be
// used at global scope.
Q_DECLARE_METATYPE(Work)
Q_DECLARE_METATYPE(Away)

// The ticker's timers, the chart's live refresh and its trade feed's pruning stop while the
// window is minimised or the card hidden, and start again when it comes back.
class TestOffScreenTimers final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_fixture = std::make_unique<test::AuthFixture>(u"https://127.0.0.1:9"_s);
        test::runTask(m_fixture->session.signInSession({.token = u"tok"_s, .email = u"a@b.c"_s}));
    }

    void cleanupTestCase() { m_fixture.reset(); }

    void stopOffScreenAndStartOnReturn_data()
    {
        QTest::addColumn<Work>("work");
        QTest::addColumn<Away>("away");
        QTest::newRow("ticker, window minimised") << Work::tickerTimers << Away::minimised;
        QTest::newRow("ticker, card hidden") << Work::tickerTimers << Away::cardHidden;
        QTest::newRow("live refresh, window minimised") << Work::liveRefresh << Away::minimised;
        QTest::newRow("live refresh, card hidden") << Work::liveRefresh << Away::cardHidden;
        QTest::newRow("trade feed, window minimised") << Work::tradeFeedPrune << Away::minimised;
        QTest::newRow("trade feed, card hidden") << Work::tradeFeedPrune << Away::cardHidden;
    }

    void stopOffScreenAndStartOnReturn()
    {
        QFETCH(Work, work);
        QFETCH(Away, away);
        Rig rig;
        int loads = 0;
        const std::function<bool()> running = start(rig, work, loads);
        QVERIFY(running());
        // Starting the ticker has already loaded once, so the count on return is measured from
        // here.
        const int loadsBefore = loads;
        rig.away(away);
        QVERIFY(!running());
        // Time passing while away starts nothing.
        rig.clock.advanceSeconds(600);
        // Lets queued events and due timers run, so a restart that goes through the event loop
        // would show in the next check.
        QCoreApplication::processEvents();
        QVERIFY(!running());
        rig.back(away);
        QVERIFY(running());
        // For the ticker loads goes from 1 to 2. The chart rows never touch the counter, as
        // start() passes it to the ticker's sources alone.
        if (work == Work::tickerTimers)
            QCOMPARE(loads, loadsBefore + 1); // what came meanwhile is fetched at once
    }

    // Out of focus the strip does not move, so its 50 ms timer stops; the reloads go on.
    void tickerScrollsOnlyInFocus()
    {
        Rig rig;
        int loads = 0;
        start(rig, Work::tickerTimers, loads);
        // Inactive is the state between Resumed and Hidden: it must stop one of the two timers,
        // whereas Hidden stops both.
        rig.lifecycle.setState(AppLifecycleState::Inactive);
        QVERIFY(rig.ticker->reloadTimerRunning());
        QVERIFY(!rig.ticker->scrollTimerRunning());
        rig.lifecycle.setState(AppLifecycleState::Resumed);
        QVERIFY(rig.ticker->timersRunning());
        QCOMPARE(loads, 1); // a change of focus is no reason to load
    }

private:
    // Builds and starts the owner for the given work and returns a probe that tells whether its
    // timers run. The probe holds the rig by reference, so it must not be called once the rig is
    // gone.
    std::function<bool()> start(Rig &rig, Work work, int &loads)
    {
        if (work == Work::tickerTimers) {
            rig.ticker = std::make_unique<AlertHostController>(m_fixture->session, rig.activity, rig.alerts, rig.player,
                                                               emptySources(loads));
            // The watch gets its view before the ticker follows it, and the ticker follows it
            // before starting.
            rig.tickerScreen.watchView(&rig.view);
            rig.ticker->followScreen(&rig.tickerScreen);
            rig.ticker->start();
            return [&rig] { return rig.ticker->timersRunning(); };
        }
        MyChartScreenState::Inputs in;
        in.session = &m_fixture->session;
        in.activity = &rig.activity;
        in.aggTradeHub = &rig.hub;
        in.lifecycle = &rig.lifecycle;
        in.view = &rig.view;
        rig.chart = std::make_unique<MyChartScreenState>(in);
        rig.chart->initMyChartState();
        if (work == Work::liveRefresh)
            return [&rig] { return rig.chart->liveRefreshRunning(); };
        // Pruning needs a trade feed, so the large trades are switched on and a payload names the
        // coin; its candle list can stay empty.
        rig.chart->setEnabledIndicators({u"largeTrades"_s});
        rig.chart->applyChartPayload(
            QJsonObject{{u"symbol"_s, u"BTC/USDT"_s}, {u"timeframe"_s, u"1m"_s}, {u"data"_s, QJsonArray()}}, std::nullopt);
        // False when there is no feed as well as when pruning has stopped, so the first check in
        // the test also proves that the feed was made.
        return [&rig] { return rig.chart->aggTradeFeed() && rig.chart->pruneRunning(); };
    }

    std::unique_ptr<test::AuthFixture> m_fixture;
};

QTEST_MAIN(TestOffScreenTimers)
#include "test_off_screen_timers.moc"
