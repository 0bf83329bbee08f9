/*
 * Drives the controller against a channel that numbers its requests from 0 and leaves each one
 * open until the test answers or fails it. That lets a test change choices, go idle or dispose the
 * panel while a request is under way, and then look at the state, the timers and the next query.
 * Loads run on through the event loop, so results are mostly awaited with QTRY macros, while
 * paging requests are counted at once. Timers are fired by hand rather than waited for. Each test
 * gets a new clock, new stores and a new panel, and preferences must be written before the panel
 * starts.
 */
#include <cmath>

#include <QTest>
#include <QTimer>

#include "chart/base/view_transform_controller.h"
#include "fake_clock.h"
#include "macd_insights_fixture.h"
#include "panels/macd/insights/macd_answer_readers.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using vantorel::test::MacdInsightsStores;
using vantorel::test::runTask;
using vantorel::test::servedAnswer;

using Kind = MacdSignalInsightsController::TimerKind;

// The controller with a fake clock, backend and activity tracker: its load loop, timers,
// reactions to the shared coin, focus requests and Refresh, and older pages.
class MacdInsightsControllerTest final : public QObject
{
    Q_OBJECT

private:
    // Declared in order of dependence: the panel is built from the stores' inputs, so it must go
    // before them.
    std::unique_ptr<test::FakeClock> m_clock;
    std::unique_ptr<MacdInsightsStores> m_stores;
    std::unique_ptr<MacdSignalInsightsController> m_panel;

    // Builds and starts the panel, then waits until request 0 exists, so that callers can read
    // query(0) straight away. A timeout only warns, because the QVERIFY family uses a bare return
    // and cannot stand in a function that returns a reference.
    MacdSignalInsightsController &start(PanelHostInputs host)
    {
        m_panel = std::make_unique<MacdSignalInsightsController>(m_stores->inputs(), std::move(host));
        m_panel->start();
        if (!QTest::qWaitFor([this] { return m_stores->channel.count() >= 1; }))
            qWarning("no first request");
        return *m_panel;
    }
    MacdSignalInsightsController &start() { return start(m_stores->host()); }
    test::FakeSignalHistoryChannel &channel() { return m_stores->channel; }
    // Answers request i with what it asked for.
    void serve(qsizetype i, int rows = 100, QJsonObject extra = {})
    {
        // The answer is built from the recorded query, so it echoes the coin and timeframe asked
        // for. The time is fixed: two plain calls give answers of the same age, which the retry
        // test relies on.
        channel().answer(i, servedAnswer(channel().query(i), rows, 1'780'000'000'000, std::move(extra)));
    }
    // Started and the first answer in place.
    MacdSignalInsightsController &loaded(int rows = 100, QJsonObject extra = {})
    {
        // Request 0 is used up here, so the next request of a test built on this is number 1.
        MacdSignalInsightsController &panel = start();
        serve(0, rows, std::move(extra));
        if (!QTest::qWaitFor([&panel] { return !panel.state().loadInFlight; }))
            qWarning("the first load did not end");
        return panel;
    }
    // Preferences are kept per user: the name is followed by the signed-in user's address.
    QString key(const char16_t *name) const { return QString::fromUtf16(name) + u"_user@vantorel.local"_s; }
    ViewTransformController &macdView() { return m_panel->view(MacdInsightsChart::macd); }
    ViewTransformController &timelineView() { return m_panel->view(MacdInsightsChart::timeline); }

private Q_SLOTS:
    void init()
    {
        // The refresh test counts from this time, 10:07:50, so changing it changes the interval
        // expected there.
        m_clock = std::make_unique<test::FakeClock>(QDateTime(QDate(2026, 3, 1), QTime(10, 7, 50), Qt::UTC));
        m_stores = std::make_unique<MacdInsightsStores>();
    }
    void cleanup()
    {
        // The panel goes first, while the stores it was given still exist.
        m_panel.reset();
        m_stores.reset();
        m_clock.reset();
    }

    void startsFromTheStoredChoicesAndTheSharedCoin()
    {
        m_stores->preferences.setString(key(macdPreferenceKey::mode), u"signals"_s);
        m_stores->preferences.setString(key(macdPreferenceKey::symbol), u"SOLUSDT"_s);
        m_stores->preferences.setString(key(macdPreferenceKey::timeframe), u"1h"_s);
        m_stores->preferences.setInt(key(macdPreferenceKey::windowHours), 168);
        // The stored coin is SOLUSDT and the shared one XRP/USDT, so the query shows which of the
        // two was taken.
        m_stores->selection.selectSharedSymbol(u"XRP/USDT"_s);
        MacdSignalInsightsController &panel = start();
        const SignalHistoryQuery &asked = channel().query(0);
        QCOMPARE(asked.mode, SignalHistoryMode::Signals);
        QCOMPARE(asked.symbol, u"XRP/USDT"_s); // the shared coin wins over the stored one
        QCOMPARE(asked.timeframe, u"1h"_s);
        QCOMPARE(asked.windowHours, 168);
        QCOMPARE(asked.token, u"token-1"_s);
        QVERIFY(panel.state().loading);
        // The host hears of the load as it starts and again as it ends: true, then false.
        QCOMPARE(m_stores->refreshing.last(), true);
        serve(0);
        QTRY_VERIFY(!panel.state().loading);
        QCOMPARE(m_stores->refreshing.last(), false);
        // The card does not own the legend flag, so only the four choices are written.
        QCOMPARE(m_stores->preferences.getString(key(macdPreferenceKey::symbol)), std::optional(u"XRP/USDT"_s));
        QVERIFY(!m_stores->preferences.contains(key(macdPreferenceKey::showLegend)));
    }

    void changesDuringARequestMakeOneMorePass()
    {
        MacdSignalInsightsController &panel = start();
        // Three changes come while request 0 is open. None may send a request of its own; they are
        // gathered into one further pass that uses the last coin, so four loads make two requests.
        for (const QString &symbol : {u"ETHUSDT"_s, u"SOLUSDT"_s, u"XRPUSDT"_s}) {
            panel.update([&](MacdSignalInsightsState &s) { s.symbol = symbol; });
            panel.loadMacdSignalInsights();
        }
        QCOMPARE(channel().count(), 1);
        serve(0);
        QTRY_COMPARE(channel().count(), 2);
        QVERIFY(!panel.state().response); // the answer for the old coin is never shown
        QCOMPARE(channel().query(1).symbol, u"XRPUSDT"_s);
        serve(1);
        QTRY_VERIFY(!panel.state().loadInFlight);
        // The second answer matches the current choices, so the loop ends without a third pass.
        QCOMPARE(channel().count(), 2);
        QCOMPARE(textOrEmpty(panel.state().response->value(u"symbol"_s)), u"XRPUSDT"_s);
    }

    void theSameKeyMakesNoExtraPass()
    {
        MacdSignalInsightsController &panel = start();
        panel.loadMacdSignalInsights();
        // The choices are the ones already being loaded, so even with both flags set no further
        // pass is noted.
        panel.loadMacdSignalInsights(true, true);
        QVERIFY(!panel.state().reloadRequested);
        serve(0);
        QTRY_VERIFY(!panel.state().loadInFlight);
        QCOMPARE(channel().count(), 1);
    }

    void aFailedRequestKeepsTheAnswerAndArmsTheRefresh()
    {
        MacdSignalInsightsController &panel = loaded();
        const QJsonObject before = *panel.state().response;
        // A changed counter is how the host asks for a reload the user can see.
        panel.setReloadCounter(1);
        QTRY_COMPARE(channel().count(), 2);
        channel().fail(1);
        QTRY_VERIFY(!panel.state().loadInFlight);
        QCOMPARE(*panel.state().response, before);
        // The timer must be armed after a failure too, or one failed request would end the
        // automatic updates.
        QCOMPARE(panel.refreshTimerKind(), Kind::refresh);
    }

    void refreshFollowsCandleCloses()
    {
        MacdSignalInsightsController &panel = loaded();
        QCOMPARE(panel.refreshTimerKind(), Kind::refresh);
        // That is 448 s: up to the 10:15 candle close and 18 s beyond it.
        QCOMPARE(panel.refreshTimer()->interval(), (7 * 60 + 28) * 1000); // 10:07:50 to 10:15:18
        QVERIFY(panel.refreshTimer()->isSingleShot());
    }

    void anUnchangedLastUpdatedRetriesOnce_data()
    {
        QTest::addColumn<QString>("lastUpdated");
        QTest::addColumn<Kind>("after");
        QTest::newRow("unchanged: a retry 10 s later") << u"2026-03-01 10:00:00"_s << Kind::retry;
        QTest::newRow("changed: the next candle") << u"2026-03-01 10:15:00"_s << Kind::refresh;
    }
    void anUnchangedLastUpdatedRetriesOnce()
    {
        QFETCH(QString, lastUpdated);
        QFETCH(Kind, after);
        MacdSignalInsightsController &panel = loaded();
        // Does the timer's work at once instead of waiting minutes for it. Only a load started
        // this way leads to a retry here.
        panel.fireRefreshTimer();
        QTRY_COMPARE(channel().count(), 2);
        QVERIFY(!panel.state().loading); // silent
        serve(1, 100, QJsonObject{{u"last_updated"_s, lastUpdated}});
        QTRY_COMPARE(panel.refreshTimerKind(), after);
        // The row with a changed time is finished; the rest follows the retry.
        if (after != Kind::retry)
            return;
        QCOMPARE(panel.refreshTimer()->interval(), 10000);
        panel.fireRefreshTimer();
        QTRY_COMPARE(channel().count(), 3);
        serve(2);
        QTRY_VERIFY(!panel.state().loadInFlight);
        // Still unchanged, but a retry does not retry again.
        QCOMPARE(panel.refreshTimerKind(), Kind::refresh);
    }

    void noTimerWhileIdleAndASilentLoadAfter()
    {
        MacdSignalInsightsController &panel = loaded();
        m_stores->activity.setActive(false);
        // Going inactive is not yet idle; the idle timer has to run as well. Being idle drops the
        // armed timer, and scheduling by hand must not bring it back.
        m_stores->activity.onIdleTimer();
        QVERIFY(m_stores->activity.idle());
        QVERIFY(!panel.refreshTimer());
        panel.scheduleMacdRefresh();
        QVERIFY(!panel.refreshTimer());

        m_stores->activity.setActive(true);
        // Waking up does not load at once but arms a 1200 ms timer, which then loads without the
        // loading flag.
        QCOMPARE(panel.refreshTimerKind(), Kind::resume);
        QCOMPARE(panel.refreshTimer()->interval(), 1200);
        panel.fireRefreshTimer();
        QTRY_COMPARE(channel().count(), 2);
        QVERIFY(!panel.state().loading);
        serve(1);
        // This answer is as old as the first one, yet no retry follows: the resume load goes back
        // to the candle timer.
        QTRY_COMPARE(panel.refreshTimerKind(), Kind::refresh);
    }

    void theResumeLoadWaitsWhenIdleAgain()
    {
        MacdSignalInsightsController &panel = loaded();
        m_stores->activity.setActive(false);
        m_stores->activity.onIdleTimer();
        m_stores->activity.setActive(true);
        // The first call, while active, sends request 1. The same call once idle again must send
        // nothing and leave no timer.
        panel.onMacdActivityResumeTimer();
        QTRY_COMPARE(channel().count(), 2);
        serve(1);
        QTRY_VERIFY(!panel.state().loadInFlight);
        m_stores->activity.setActive(false);
        m_stores->activity.onIdleTimer();
        runTask(panel.onMacdActivityResumeTimer());
        QCOMPARE(channel().count(), 2);
        QVERIFY(!panel.refreshTimer());
    }

    void refreshRemapsTheZoomAndClearsSelections()
    {
        MacdSignalInsightsController &panel = loaded();
        // The maximum is put at 16, as if older pages had raised it, so the reload has something
        // to scale back to 8.
        panel.update([](MacdSignalInsightsState &s) {
            s.macdMaxZoom = 16.0;
            s.macdSelectedIndex = 5;
            s.timelineSelectedIndex = 7;
        });
        // At zoom 12 an offset of -3000 lies in the middle of the chart, since the right edge
        // would be -600 * 11 = -6600. After the reload the zoom is 6 and the same -3000 is the
        // right edge, -600 * 5.
        macdView().setValue(ViewTransform::uniform(12.0, -3000.0));
        timelineView().setValue(ViewTransform::uniform(2.0, 0.0));
        panel.setReloadCounter(1);
        QTRY_COMPARE(channel().count(), 2);
        serve(1);
        QTRY_VERIFY(!panel.state().loadInFlight);
        // 12 of a maximum of 16 is 6 of 8, with the newest samples at the right edge.
        QCOMPARE(macdView().value(), ViewTransform::uniform(6.0, -600.0 * 5.0));
        // The maximum of this chart did not change, so zoom 2 stays; only the offset moves, from
        // the left edge to -600 * (2 - 1).
        QCOMPARE(timelineView().value(), ViewTransform::uniform(2.0, -600.0));
        QCOMPARE(panel.state().macdMaxZoom, 8.0);
        QVERIFY(!panel.state().macdSelectedIndex);
        QVERIFY(!panel.state().timelineSelectedIndex);
        // The last index of 100 rows.
        QCOMPARE(panel.state().macdVisibleEnd, 99);
    }

    void aSilentRefreshKeepsTheView()
    {
        MacdSignalInsightsController &panel = loaded();
        panel.update([](MacdSignalInsightsState &s) { s.macdSelectedIndex = 5; });
        macdView().setValue(ViewTransform::uniform(3.0, -200.0));
        // Unlike a reload through the counter, a load by the timer must leave zoom, offset and
        // selection as the user set them.
        panel.fireRefreshTimer();
        QTRY_COMPARE(channel().count(), 2);
        serve(1);
        QTRY_VERIFY(!panel.state().loadInFlight);
        QCOMPARE(macdView().value(), ViewTransform::uniform(3.0, -200.0));
        QCOMPARE(panel.state().macdSelectedIndex, std::optional(5));
    }

    void aFocusRequestShowsItsCoin()
    {
        MacdSignalInsightsController &panel = loaded();
        // Leaves the MACD mode without loading, so the focus request has to switch back to it.
        panel.update([](MacdSignalInsightsState &s) { s.mode = SignalHistoryMode::Breadth; });
        PanelHostInputs host = m_stores->host();
        host.macdFocus = MacdFocusRequest{u"ETHUSDT"_s, u"4h"_s, 1};
        panel.setHostInputs(host);
        QTRY_COMPARE(channel().count(), 2);
        QCOMPARE(channel().query(1).mode, SignalHistoryMode::Macd);
        QCOMPARE(channel().query(1).symbol, u"ETHUSDT"_s);
        QCOMPARE(channel().query(1).timeframe, u"4h"_s);
        QCOMPARE(channel().query(1).windowHours, 168);
        // The coin is passed on to the shared selection in its slashed form. That change comes
        // back to the panel but must not cause a load of its own; the count is still 2 below.
        QCOMPARE(m_stores->selection.symbol(), std::optional(u"ETH/USDT"_s));
        serve(1);
        QTRY_VERIFY(!panel.state().loadInFlight);

        panel.setHostInputs(host); // the same request again: nothing new
        QCOMPARE(channel().count(), 2);
        // The serial, not the coin, marks a request as new, so asking for the same coin twice
        // works.
        host.macdFocus->serial = 2; // asked again for the same coin
        panel.setHostInputs(host);
        QTRY_COMPARE(channel().count(), 3);
        QCOMPARE(channel().query(2).symbol, u"ETHUSDT"_s);
    }

    void aFocusBeforeThePreferencesIsServedByTheFirstLoad()
    {
        // Both stored choices clash with the focus: the first query must already have the MACD
        // mode, and a window of 24 hours for 1h instead of the stored 6. No request with the
        // stored choices may go out first.
        m_stores->preferences.setString(key(macdPreferenceKey::mode), u"breadth"_s);
        m_stores->preferences.setInt(key(macdPreferenceKey::windowHours), 6);
        PanelHostInputs host = m_stores->host();
        host.macdFocus = MacdFocusRequest{u"ETHUSDT"_s, u"1h"_s, 1};
        start(host);
        QCOMPARE(channel().query(0).mode, SignalHistoryMode::Macd);
        QCOMPARE(channel().query(0).windowHours, 24);
        QCOMPARE(channel().query(0).timeframe, u"1h"_s);
        QCOMPARE(m_stores->selection.symbol(), std::optional(u"ETH/USDT"_s));
    }

    void theSharedCoinReloads()
    {
        MacdSignalInsightsController &panel = loaded();
        m_stores->selection.selectSharedSymbol(u"BNB"_s);
        QTRY_COMPARE(channel().count(), 2);
        QCOMPARE(channel().query(1).symbol, u"BNB/USDT"_s);
        serve(1);
        QTRY_VERIFY(!panel.state().loadInFlight);
        // ALL names no single coin, so the panel keeps BNB/USDT and sends nothing.
        m_stores->selection.selectSharedSymbol(u"ALL"_s);
        QCOMPARE(channel().count(), 2);
    }

    void anUnfittingTimeframeIsFittedAndReloaded()
    {
        m_stores->preferences.setInt(key(macdPreferenceKey::windowHours), 6);
        m_stores->preferences.setString(key(macdPreferenceKey::timeframe), u"15m"_s);
        MacdSignalInsightsController &panel = start();
        const SignalHistoryQuery asked = channel().query(0);
        SignalHistoryQuery served = asked;
        // The backend answers with 1h although 15m was asked for. 1h does not fit the 6 hour
        // window, so the controller picks 15m from the offered list and asks again; the second
        // answer fits and ends the loop.
        served.timeframe = u"1h"_s;
        channel().answer(0, servedAnswer(served, 10, 1'780'000'000'000,
                                         {{u"available_timeframes"_s, QJsonArray{u"5m"_s, u"15m"_s, u"1h"_s}}}));
        QTRY_COMPARE(channel().count(), 2);
        QCOMPARE(channel().query(1).timeframe, u"15m"_s);
        serve(1);
        QTRY_VERIFY(!panel.state().loadInFlight);
        QCOMPARE(channel().count(), 2);
    }

    void aBackendThatNeverFitsStopsAfterThreeRefits()
    {
        m_stores->preferences.setInt(key(macdPreferenceKey::windowHours), 6);
        MacdSignalInsightsController &panel = start();
        for (qsizetype i = 0;; ++i) {
            // Each round waits for either a new request or the end of the load. If no request i
            // has come by then, the controller has given up and the loop stops.
            QTRY_VERIFY(channel().count() > i || !panel.state().loadInFlight);
            if (channel().count() <= i)
                break;
            SignalHistoryQuery served = channel().query(i);
            served.timeframe = u"1d"_s;
            channel().answer(i, servedAnswer(served, 10));
        }
        // One first request and three refits.
        QCOMPARE(channel().count(), 4);
        QCOMPARE(panel.state().timeframe, u"1d"_s); // the last answer, kept as served
        QCOMPARE(panel.refreshTimerKind(), Kind::refresh);
    }

    void noTokenEndsTheLoadQuietly()
    {
        runTask(m_stores->session.signInSession({.token = QString(), .email = u"user@vantorel.local"_s}));
        // Built by hand, because start() would wait for a first request that must not come here.
        m_panel = std::make_unique<MacdSignalInsightsController>(m_stores->inputs(), m_stores->host());
        m_panel->start();
        // Waiting for the preferences too matters: no load in flight could also be true before the
        // first one has begun.
        QTRY_VERIFY(m_panel->state().preferencesLoaded && !m_panel->state().loadInFlight);
        QCOMPARE(channel().count(), 0);
        QVERIFY(!m_panel->state().loading);
    }

    void aDisposedPanelIgnoresItsAnswer()
    {
        MacdSignalInsightsController &panel = start();
        panel.dispose();
        // The panel object still exists, so a late answer can reach it; it must neither be stored
        // nor arm a timer.
        serve(0);
        QVERIFY(!panel.state().response);
        QVERIFY(!panel.refreshTimer());
    }

    void pagingAtTheLeftEdge_data()
    {
        QTest::addColumn<SignalHistoryMode>("mode");
        QTest::addColumn<bool>("hasMore");
        QTest::addColumn<bool>("pages");
        QTest::newRow("macd") << SignalHistoryMode::Macd << true << true;
        QTest::newRow("macd without more history") << SignalHistoryMode::Macd << false << false;
        QTest::newRow("breadth never pages") << SignalHistoryMode::Breadth << true << false;
    }
    void pagingAtTheLeftEdge()
    {
        QFETCH(SignalHistoryMode, mode);
        QFETCH(bool, hasMore);
        QFETCH(bool, pages);
        m_stores->preferences.setString(key(macdPreferenceKey::mode), signalHistoryModeName(mode));
        MacdSignalInsightsController &panel = loaded(100, {{u"has_more_history"_s, hasMore}});
        // Paging needs a move away from the left edge and back. A zoom that stays at offset 0 is
        // no such move, so nothing is armed and nothing is asked.
        macdView().setValue(ViewTransform::uniform(2.0, 0.0)); // a zoom at the edge
        QCOMPARE(channel().count(), 1);
        QVERIFY(!panel.macdPaging().armed());
        macdView().setValue(ViewTransform::uniform(2.0, -300.0));
        macdView().setValue(ViewTransform::uniform(2.0, 0.0));
        QCOMPARE(channel().count(), pages ? 2 : 1);
        if (!pages)
            return;
        // The page is asked for by the time of the oldest row held. JSON numbers are doubles,
        // which hold a millisecond time of this size exactly.
        const qint64 first = qint64(macdRowsOf(*panel.state().response).first().value(u"timestamp_ms"_s).toDouble());
        QCOMPARE(channel().query(1).beforeTimeMs, std::optional(first));
        QVERIFY(panel.state().macdLoadingOlder);
    }

    void pagesAreSpacedAndOneAtATime()
    {
        MacdSignalInsightsController &panel = loaded();
        // Leaves the left edge and returns to it, which is one full paging gesture.
        const auto toTheEdge = [this] {
            macdView().setValue(ViewTransform::uniform(1.0, -50.0));
            macdView().setValue(ViewTransform::uniform(1.0, 0.0));
        };
        toTheEdge();
        QCOMPARE(channel().count(), 2);
        toTheEdge(); // still loading
        QCOMPARE(channel().count(), 2);
        serve(1, 50);
        QTRY_VERIFY(!panel.state().macdLoadingOlder);
        toTheEdge(); // within 1 s of the last ask
        QCOMPARE(channel().count(), 2);
        // The fake clock stands still otherwise, so these 1000 ms are exactly the spacing needed.
        m_clock->advanceMs(1000);
        toTheEdge();
        QCOMPARE(channel().count(), 3);
        // A page without rows means the history is at its end, and has_more is switched off so
        // that later gestures do not ask again.
        channel().answer(2, QJsonObject{{u"data"_s, QJsonArray()}});
        QTRY_VERIFY(!panel.state().macdLoadingOlder);
        QVERIFY(!panel.state().macdHasMoreHistory);
    }

    void aPageRaisesTheZoom_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<double>("paged");
        QTest::addColumn<double>("maxZoom");
        // 100 rows have 99 gaps and 150 rows have 149, so the zoom grows by 149 / 99 to keep the
        // candles equally far apart. Zoom 2 becomes about 3.01, below the maximum of 8; zoom 6
        // becomes about 9.03 and has to lift the maximum with it.
        QTest::newRow("zoom 2") << 2.0 << 2.0 * 149 / 99 << 8.0;
        QTest::newRow("zoom 6") << 6.0 << 6.0 * 149 / 99 << 6.0 * 149 / 99;
    }
    void aPageRaisesTheZoom()
    {
        QFETCH(double, zoom);
        QFETCH(double, paged);
        QFETCH(double, maxZoom);
        m_stores->preferences.setString(key(macdPreferenceKey::mode), u"signals"_s);
        MacdSignalInsightsController &panel = loaded();
        panel.update([](MacdSignalInsightsState &s) { s.timelineSelectedIndex = 10; });
        timelineView().setValue(ViewTransform::uniform(zoom, 0.0));
        timelineView().setValue(ViewTransform::uniform(zoom, -300.0));
        timelineView().setValue(ViewTransform::uniform(zoom, 0.0));
        QCOMPARE(channel().count(), 2);
        // Moved back by 100 candles of 15 minutes, so the 50 rows come before the 100 held ones
        // without overlap and make 150.
        channel().answer(1, servedAnswer(channel().query(1), 50, 1'780'000'000'000 - 100 * 15 * 60000));
        QTRY_VERIFY(!panel.state().timelineLoadingOlder);
        QCOMPARE(macdRowsOf(*panel.state().response).size(), 150);
        QVERIFY(std::abs(timelineView().value().zoom() - paged) < 1e-9);
        QCOMPARE(timelineView().value().tx(), 0.0);
        QVERIFY(std::abs(panel.state().timelineMaxZoom - maxZoom) < 1e-9);
        // Fifty rows were put in front, so index 10 becomes 60 and still means the same candle.
        QCOMPARE(panel.state().timelineSelectedIndex, std::optional(60));
        QCOMPARE(channel().count(), 2); // its own change does not page again
    }

    void aMacdPageClearsTheSelection()
    {
        MacdSignalInsightsController &panel = loaded();
        panel.update([](MacdSignalInsightsState &s) { s.macdSelectedIndex = 10; });
        macdView().setValue(ViewTransform::uniform(2.0, 0.0));
        macdView().setValue(ViewTransform::uniform(2.0, -300.0));
        macdView().setValue(ViewTransform::uniform(2.0, 0.0));
        QCOMPARE(channel().count(), 2);
        channel().answer(1, servedAnswer(channel().query(1), 50, 1'780'000'000'000 - 100 * 15 * 60000));
        QTRY_VERIFY(!panel.state().macdLoadingOlder);
        // The timeline shifts its selection by the new rows; the MACD chart drops it instead,
        // while its zoom grows in the same way.
        QVERIFY(!panel.state().macdSelectedIndex);
        QVERIFY(std::abs(macdView().value().zoom() - 2.0 * 149 / 99) < 1e-9);
    }

    void aFullLoadWinsOverAPageInFlight()
    {
        MacdSignalInsightsController &panel = loaded();
        macdView().setValue(ViewTransform::uniform(1.0, -50.0));
        macdView().setValue(ViewTransform::uniform(1.0, 0.0));
        QCOMPARE(channel().count(), 2);
        panel.setReloadCounter(1);
        QTRY_COMPARE(channel().count(), 3);
        // The answers come in the reverse order: the reload first, then the older page. The page
        // belonged to the replaced answer, so it must be dropped, leaving 30 rows and not 80, but
        // it must still end the loading state.
        serve(2, 30);
        QTRY_VERIFY(!panel.state().loadInFlight);
        serve(1, 50);
        QTRY_VERIFY(!panel.state().macdLoadingOlder);
        QCOMPARE(macdRowsOf(*panel.state().response).size(), 30);
    }

    void insightsAreWorkedOutOncePerAnswer()
    {
        MacdSignalInsightsController &panel = loaded(5, {{u"profiles"_s, QJsonArray{u"fast"_s}}});
        panel.profileInsights();
        panel.profileInsights();
        QCOMPARE(panel.profileInsightsComputations(), 1);
        panel.fireRefreshTimer();
        QTRY_COMPARE(channel().count(), 2);
        serve(1, 5, {{u"profiles"_s, QJsonArray{u"fast"_s}}});
        QTRY_VERIFY(!panel.state().loadInFlight);
        // The new answer has the same profiles, yet the count goes up to 2: the stored result
        // belongs to one answer and is not kept because the contents are equal.
        QCOMPARE(panel.profileInsights().profiles, QStringList{u"fast"_s});
        QCOMPARE(panel.profileInsightsComputations(), 2);
    }
};

// No GUI application is created, but the core one provides the event loop that the waits and
// timers need.
QTEST_GUILESS_MAIN(MacdInsightsControllerTest)
#include "test_macd_insights_controller.moc"
