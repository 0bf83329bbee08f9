/*
 * Tests the controller without any widget, by calling its methods and answering the requests they
 * send. A call that loads runs up to its request and suspends; the test then answers by index,
 * where 0 is the load sent by start(), and checks the fields, the next timer, the saved
 * preferences and what the host was told. Timers are never waited for: their kind and interval are
 * read, and fireRefreshTimer() runs the step they would trigger. init() gives each test a new
 * clock and new stores, while the controller is built in the test itself, so preferences can be
 * stored before it starts.
 */
#include <memory>

#include <QTest>
#include <QTimer>

#include "fake_clock.h"
#include "price_oi_fixture.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using test::PriceOiStores;
using test::priceOiAnswer;
using Kind = PriceOiController::TimerKind;

// Price / OI Insights' state: the preferences, the one request at a time, the candle clock with
// its retry, idle and resume, older history and the selectors, against a fake backend and clock.
class PriceOiControllerTest final : public QObject
{
    Q_OBJECT

private:
    // The controller points into the stores, so it is declared after them and reset before them.
    std::unique_ptr<test::FakeClock> m_clock;
    std::unique_ptr<PriceOiStores> m_stores;
    std::unique_ptr<PriceOiController> m_panel;

    // Starts the panel and answers its first load with `rows` rows.
    PriceOiController &started(int rows = 72, QJsonObject extra = {})
    {
        m_panel = std::make_unique<PriceOiController>(m_stores->inputs(), m_stores->host());
        m_panel->start();
        // Without a token no request is sent, and answering index 0 would then reach past the end
        // of the list.
        if (m_stores->channel.count() == 1 && m_stores->channel.pending(0))
            m_stores->channel.answer(0, priceOiAnswer(m_stores->channel.query(0), rows, 1'780'000'200'000, extra));
        return *m_panel;
    }
    test::FakePriceOiChannel &channel() { return m_stores->channel; }

private Q_SLOTS:
    void init()
    {
        // 12:03:20 UTC on a day: 114 s to the next 5m refresh.
        m_clock = std::make_unique<test::FakeClock>(QDateTime(QDate(2026, 3, 2), QTime(12, 3, 20), Qt::UTC));
        m_stores = std::make_unique<PriceOiStores>();
    }
    void cleanup()
    {
        // The controller must go while the stores it points to still exist.
        m_panel.reset();
        m_stores.reset();
        m_clock.reset();
    }

    // Each row pairs what is stored with what the controller must make of it: the view is
    // upper-cased and an unknown one becomes SUMMARY, while 24 and 168 are kept as windows and 12
    // falls back to 6.
    void preferences_data()
    {
        QTest::addColumn<bool>("introduced");
        QTest::addColumn<QString>("storedView");
        QTest::addColumn<int>("storedWindow");
        QTest::addColumn<QString>("view");
        QTest::addColumn<int>("window");
        QTest::newRow("first opening: Summary whatever was saved") << false << u"overview"_s << 24 << u"SUMMARY"_s << 24;
        QTest::newRow("second opening: the saved view, upper-cased") << true << u"overview"_s << 24 << u"OVERVIEW"_s << 24;
        QTest::newRow("an unknown view") << true << u"heatmap"_s << 168 << u"SUMMARY"_s << 168;
        QTest::newRow("a 12 h window reads as 6") << true << u"CHART"_s << 12 << u"CHART"_s << 6;
    }
    // Covers reading the saved state and handing it to the first request. All of it is stored
    // before the controller exists, because start() reads it.
    void preferences()
    {
        QFETCH(bool, introduced);
        QFETCH(QString, storedView);
        QFETCH(int, storedWindow);
        QFETCH(QString, view);
        QFETCH(int, window);
        PreferencesStore &store = m_stores->preferences;
        if (introduced)
            store.setBool(PriceOiStores::user(u"dashboard_price_oi_summary_introduced_v1"_s), true);
        store.setString(PriceOiStores::user(u"dashboard_price_oi_view"_s), storedView);
        store.setInt(PriceOiStores::user(u"dashboard_price_oi_window_hours"_s), storedWindow);
        store.setString(PriceOiStores::user(u"dashboard_price_oi_symbol"_s), u"ETHUSDT"_s);
        store.setString(PriceOiStores::user(u"dashboard_price_oi_timeframe"_s), u"15m"_s);
        m_panel = std::make_unique<PriceOiController>(m_stores->inputs(), m_stores->host());
        m_panel->start();
        // Nothing is awaited between start() and these checks: the preferences are read and the
        // first request is sent before start() returns.
        const PriceOiFields &f = m_panel->fields();
        QVERIFY(f.preferencesLoaded);
        QCOMPARE(f.view, view);
        QCOMPARE(f.windowHours, window);
        // The flag is set after the first opening too, so the forced summary appears only once for
        // a user.
        QCOMPARE(store.getBool(PriceOiStores::user(u"dashboard_price_oi_summary_introduced_v1"_s)), std::optional(true));
        // The first load asks in the stored selection.
        QCOMPARE(channel().count(), 1);
        QCOMPARE(channel().query(0).symbol, u"ETHUSDT"_s);
        QCOMPARE(channel().query(0).timeframe, u"15m"_s);
        QCOMPARE(channel().query(0).windowHours, window);
        QCOMPARE(channel().query(0).token, u"token-1"_s);
    }

    // The selection shown is the one the answer names, not the one asked for, and that is also
    // what gets saved.
    void theAnswerNamesTheSelectionAndIsSaved()
    {
        PriceOiController &panel = started();
        const PriceOiFields &f = panel.fields();
        QCOMPARE(f.symbol, u"BTCUSDT"_s); // empty asked: the backend chose
        QCOMPARE(f.rows->size(), 72);
        QVERIFY(!f.loading);
        QVERIFY(!f.requestInFlight);
        // start() and the load it begins each report true, and the answer ends both with a single
        // false.
        QCOMPARE(m_stores->refreshing, (QList<bool>{true, true, false}));
        QCOMPARE(m_stores->preferences.getString(PriceOiStores::user(u"dashboard_price_oi_symbol"_s)), std::optional(u"BTCUSDT"_s));
        // Without "timeframe" in the answer, 5m stands and is saved.
        panel.onPriceOiTimeframeChanged(u"1h"_s);
        // The request asked for 1h, but an answer without a timeframe leads to 5m, and one without
        // a symbol to an empty symbol. Taking over the requested values instead would fail here.
        QJsonObject answer = priceOiAnswer(channel().last(), 24);
        answer.remove(u"timeframe"_s);
        answer.remove(u"symbol"_s);
        channel().answer(1, answer);
        QCOMPARE(f.timeframe, u"5m"_s);
        QCOMPARE(f.symbol, QString());
        QCOMPARE(m_stores->preferences.getString(PriceOiStores::user(u"dashboard_price_oi_timeframe"_s)), std::optional(u"5m"_s));
    }

    // An unchanged serial shows that the analysis was not replaced. A failed load is followed by
    // the normal refresh and not by the short retry, which is for stale answers.
    void aFailureKeepsTheAnalysisAndSchedules()
    {
        PriceOiController &panel = started();
        const int serial = panel.fields().analysisSerial;
        QCoro::Task<> refresh = panel.loadPriceOi();
        channel().fail(1);
        QCOMPARE(panel.fields().analysisSerial, serial);
        QVERIFY(!panel.fields().loading);
        QCOMPARE(panel.refreshTimerKind(), Kind::refresh);
    }

    void withoutATokenNothingIsAskedButTheClockRuns()
    {
        // Replaces the stores from init() by signed-out ones. This is possible only before
        // started(), while no controller points into them.
        m_stores = std::make_unique<PriceOiStores>(false);
        PriceOiController &panel = started();
        QCOMPARE(channel().count(), 0);
        QVERIFY(!panel.fields().analysis);
        // The refresh goes on being scheduled although nothing was asked, so the panel keeps
        // checking.
        QCOMPARE(panel.refreshTimerKind(), Kind::refresh);
    }

    void theRefreshFollowsTheCandleClock()
    {
        PriceOiController &panel = started();
        QCOMPARE(panel.refreshTimerKind(), Kind::refresh);
        // From 12:03:20 the next 5 minute boundary, 12:05:00, is 100 s away. The expected 114 s
        // put the refresh 14 s after it.
        QCOMPARE(panel.refreshTimer()->interval(), 114000);
        QVERIFY(panel.refreshTimer()->isSingleShot());
    }

    // A stale answer to a refresh brings a single early retry. If that is stale as well, the
    // normal rhythm returns, so a backend that stays behind is not asked every 10 s.
    void aStaleAnswerRetriesOnceIn10s()
    {
        PriceOiController &panel = started();
        // Replaces the whole health object of the default answer, whose status is CURRENT.
        const QJsonObject stale{{u"collection_health"_s, QJsonObject{{u"status"_s, u"STALE"_s}}}};
        // Runs at once up to the request, as the timer would on firing; the suspended rest goes on
        // when the request is answered.
        QCoro::Task<> tick = panel.fireRefreshTimer();
        channel().answer(1, priceOiAnswer(channel().last(), 72, 1'780'000'200'000, stale));
        QCOMPARE(panel.refreshTimerKind(), Kind::retry);
        QCOMPARE(panel.refreshTimer()->interval(), 10000);
        // The retry's answer is stale still: the candle clock takes over, no second retry.
        QCoro::Task<> retry = panel.fireRefreshTimer();
        QCOMPARE(channel().count(), 3);
        channel().answer(2, priceOiAnswer(channel().last(), 72, 1'780'000'200'000, stale));
        QCOMPARE(panel.refreshTimerKind(), Kind::refresh);
        // Both were silent: the host heard only the first load (start and load both say so).
        QCOMPARE(m_stores->refreshing, (QList<bool>{true, true, false}));
    }

    // A missing health object does not count as stale, so no retry follows.
    void noHealthNoRetry()
    {
        PriceOiController &panel = started();
        QCoro::Task<> tick = panel.fireRefreshTimer();
        QJsonObject answer = priceOiAnswer(channel().last(), 72);
        answer.remove(u"collection_health"_s);
        channel().answer(1, answer);
        QCOMPARE(panel.refreshTimerKind(), Kind::refresh);
    }

    // Follows one cycle: going idle removes the timer, a load during idleness does not bring it
    // back, and activity starts a short resume timer whose silent load leads back to the normal
    // refresh.
    void idlePausesAndActivityResumesSilently()
    {
        PriceOiController &panel = started();
        m_stores->activity.setActive(false);
        // Called directly in place of waiting for the tracker's own timer; with the tracker
        // inactive this makes it idle.
        m_stores->activity.onIdleTimer();
        QVERIFY(m_stores->activity.idle());
        QCOMPARE(panel.refreshTimer(), nullptr);
        // A load while idle schedules nothing either.
        QCoro::Task<> load = panel.loadPriceOi(true, true);
        channel().answer(1, priceOiAnswer(channel().last(), 72));
        QCOMPARE(panel.refreshTimer(), nullptr);
        m_stores->activity.setActive(true);
        QCOMPARE(panel.refreshTimerKind(), Kind::resume);
        QCOMPARE(panel.refreshTimer()->interval(), 600);
        // Becoming active only starts the 600 ms timer. The two requests so far are the first load
        // and the one made while idle.
        QCOMPARE(channel().count(), 2);
        panel.update([](PriceOiFields &f) { f.selectedRowIndex = 5; });
        QCoro::Task<> resume = panel.fireRefreshTimer();
        QCOMPARE(channel().count(), 3);
        channel().answer(2, priceOiAnswer(channel().last(), 72));
        QCOMPARE(panel.fields().selectedRowIndex, std::optional(5)); // kept its place
        QCOMPARE(panel.refreshTimerKind(), Kind::refresh);
        // Neither the load while idle nor the one on resume was reported to the host.
        QCOMPARE(m_stores->refreshing, (QList<bool>{true, true, false}));
    }

    // A load without arguments drops the selected row and the drag state and follows the newest
    // row again, unlike the silent resume above, which kept the selection.
    void aForegroundReloadResetsTheChart()
    {
        PriceOiController &panel = started();
        panel.update([](PriceOiFields &f) {
            f.selectedRowIndex = 3;
            f.followLatest = false;
            f.dragPointer = 0;
            f.dragRequestedHistory = true;
        });
        QCoro::Task<> load = panel.loadPriceOi();
        channel().answer(1, priceOiAnswer(channel().last(), 72));
        const PriceOiFields &f = panel.fields();
        QVERIFY(!f.selectedRowIndex);
        QVERIFY(f.followLatest);
        QVERIFY(!f.dragPointer);
        QVERIFY(!f.dragRequestedHistory);
    }

    // Walks through the conditions for an older page: near enough to the start, none running, at
    // least a second since the last one began, and more history to be had.
    void olderHistory()
    {
        PriceOiController &panel = started(72);
        const PriceOiFields &f = panel.fields();
        const qint64 first = qint64(f.rows->first().value(u"timestamp_ms"_s).toDouble());
        panel.selectRow(10);
        // Far from the start: nothing.
        QCoro::Task<> far = panel.loadOlderPriceOiHistory(41.0);
        QCOMPARE(channel().count(), 1);
        QCoro::Task<> near = panel.loadOlderPriceOiHistory(30.0);
        QCOMPARE(channel().count(), 2);
        // The page must end before the oldest row held, whose time was read before the request.
        QCOMPARE(channel().last().beforeTimeMs, std::optional(first));
        QVERIFY(f.loadingOlderHistory);
        // While it runs, and within the second after it started, no other.
        QCoro::Task<> again = panel.loadOlderPriceOiHistory(0.0);
        QCOMPARE(channel().count(), 2);
        channel().answer(1, priceOiAnswer(channel().last(), 72));
        QCOMPARE(f.rows->size(), 144);
        // The rows and the data array inside the analysis must grow together, as both describe the
        // same candles.
        QCOMPARE(f.analysis->value(u"data"_s).toArray().size(), 144);
        QCOMPARE(qint64(f.rows->at(72).value(u"timestamp_ms"_s).toDouble()), first);
        // 72 rows were put in front, so the index moves from 10 to 82.
        QCOMPARE(f.selectedRowIndex, std::optional(82)); // the same row stays selected
        QVERIFY(!f.loadingOlderHistory);
        // The page is finished, but the fake clock has not moved since it was asked for.
        QCoro::Task<> soon = panel.loadOlderPriceOiHistory(0.0);
        QCOMPARE(channel().count(), 2);
        // Exactly one second is enough, so the limit includes its end.
        m_clock->advanceMs(1000);
        // Without a distance the check for being near the start does not apply.
        QCoro::Task<> later = panel.loadOlderPriceOiHistory(std::nullopt);
        QCOMPARE(channel().count(), 3);
        // An empty page ends older history until a reload says there is more.
        channel().answer(2, priceOiAnswer(channel().last(), 0));
        // The fake answer still says that more history exists; that the page is empty decides.
        QVERIFY(!f.hasMoreHistory);
        // Five seconds rule out the time limit, so only the end of the history can hold this
        // request back.
        m_clock->advanceMs(5000);
        QCoro::Task<> none = panel.loadOlderPriceOiHistory(0.0);
        QCOMPARE(channel().count(), 3);
    }

    // An older page belongs to the analysis it was asked for. The answers are given in reverse
    // order, so the page arrives after the reload and must not be added: 60 rows remain instead of
    // 132.
    void anOlderPageOfAReplacedAnalysisIsDropped()
    {
        PriceOiController &panel = started(72);
        QCoro::Task<> older = panel.loadOlderPriceOiHistory(0.0);
        QCoro::Task<> reload = panel.loadPriceOi();
        channel().answer(2, priceOiAnswer(channel().query(2), 60));
        channel().answer(1, priceOiAnswer(channel().query(1), 72));
        QCOMPARE(panel.fields().rows->size(), 60);
        // The loading mark has to go even though the page was dropped, or no older page could be
        // asked for again.
        QVERIFY(!panel.fields().loadingOlderHistory);
    }

    void aFailedOlderPageChangesNothing()
    {
        PriceOiController &panel = started(72);
        QCoro::Task<> older = panel.loadOlderPriceOiHistory(0.0);
        channel().fail(1);
        QCOMPARE(panel.fields().rows->size(), 72);
        // Only an empty page ends the history; after a failure the page can be asked for once
        // more.
        QVERIFY(panel.fields().hasMoreHistory);
        QVERIFY(!panel.fields().loadingOlderHistory);
    }

    // With a request running, a plain reload is dropped and not queued: after the answer the count
    // is still two. A changed selection is treated differently, as the next test shows.
    void refreshDuringASilentLoadDoesNothing()
    {
        PriceOiController &panel = started();
        QCoro::Task<> tick = panel.fireRefreshTimer();
        QCoro::Task<> refresh = panel.loadPriceOi();
        channel().answer(1, priceOiAnswer(channel().last(), 72));
        QCOMPARE(channel().count(), 2);
    }

    // A selection changed during a request waits for it to end. The outdated answer is then
    // discarded and a new load follows, so one request runs at a time and the last choice wins.
    void aTimeframeChangeDuringASilentRefreshEndsOnTheNewTimeframe()
    {
        PriceOiController &panel = started();
        QCoro::Task<> tick = panel.fireRefreshTimer();
        QCOMPARE(channel().last().timeframe, u"5m"_s);
        panel.onPriceOiTimeframeChanged(u"1h"_s);
        QCOMPARE(channel().count(), 2); // waits for the running one
        // This answer names 5m. Had it been applied, the selection would have gone back from 1h to
        // 5m.
        channel().answer(1, priceOiAnswer(channel().query(1), 72));
        // The 5m answer was not applied; the 1h load runs now.
        QCOMPARE(panel.fields().timeframe, u"1h"_s);
        QCOMPARE(channel().count(), 3);
        QCOMPARE(channel().last().timeframe, u"1h"_s);
        channel().answer(2, priceOiAnswer(channel().last(), 24));
        QCOMPARE(panel.fields().timeframe, u"1h"_s);
        QCOMPARE(panel.fields().rows->size(), 24);
        QCOMPARE(m_stores->preferences.getString(PriceOiStores::user(u"dashboard_price_oi_timeframe"_s)), std::optional(u"1h"_s));
    }

    // Each request is answered before the next change, since a change during a running request
    // would wait and the counts would differ.
    void theSelectors()
    {
        PriceOiController &panel = started();
        panel.onPriceOiSymbolChanged(u"BTCUSDT"_s); // the one shown: nothing
        QCOMPARE(channel().count(), 1);
        QVERIFY(m_stores->picked.isEmpty());
        panel.onPriceOiSymbolChanged(u"ETHUSDT"_s);
        // The host hears of a coin only when it differs from the one shown, so the earlier call
        // left the list empty.
        QCOMPARE(m_stores->picked, QStringList{u"ETHUSDT"_s});
        QCOMPARE(channel().count(), 2);
        QCOMPARE(channel().last().symbol, u"ETHUSDT"_s);
        channel().answer(1, priceOiAnswer(channel().last(), 72));
        panel.onPriceOiWindowChanged(168);
        QCOMPARE(channel().last().windowHours, 168);
        channel().answer(2, priceOiAnswer(channel().last(), 72));
        panel.setView(u"CHART"_s);
        QCOMPARE(channel().count(), 3); // a view change does not reload
        QCOMPARE(m_stores->preferences.getString(PriceOiStores::user(u"dashboard_price_oi_view"_s)), std::optional(u"CHART"_s));
        panel.invertShowLegend();
        // The first inversion saves false, so the legend is shown by default.
        QCOMPARE(m_stores->preferences.getBool(PriceOiStores::user(u"dashboard_price_oi_show_legend"_s)), std::optional(false));
    }

    // The view and the coin change at once, before any answer; the request stays open and loading
    // is still true. The coin need not be among the symbols the last answer offered: SOLUSDT is
    // not.
    void aSummaryTapOpensTheCoinsOverview()
    {
        PriceOiController &panel = started();
        panel.openSummaryCoin(u"SOLUSDT"_s);
        QCOMPARE(panel.fields().view, u"OVERVIEW"_s);
        QCOMPARE(panel.fields().symbol, u"SOLUSDT"_s);
        QCOMPARE(m_stores->picked, QStringList{u"SOLUSDT"_s});
        QVERIFY(panel.fields().loading);
        QCOMPARE(channel().last().symbol, u"SOLUSDT"_s);
        QCOMPARE(m_stores->preferences.getString(PriceOiStores::user(u"dashboard_price_oi_view"_s)), std::optional(u"OVERVIEW"_s));
    }

    void theReloadCounterReloads()
    {
        PriceOiController &panel = started();
        // Setting 0 on a newly started panel loads nothing, so setting the counter once at the
        // beginning does not double the first load.
        panel.setReloadCounter(0);
        QCOMPARE(channel().count(), 1);
        panel.setReloadCounter(1);
        QCOMPARE(channel().count(), 2);
    }

    // Disposes the controller with a request still open. The late answer must neither replace the
    // analysis nor start a timer, though the controller object itself still exists.
    void disposalStopsTheClock()
    {
        PriceOiController &panel = started();
        QCoro::Task<> tick = panel.fireRefreshTimer();
        panel.dispose();
        QCOMPARE(panel.refreshTimer(), nullptr);
        const int serial = panel.fields().analysisSerial;
        // Ten rows instead of 72, and a serial that stays the same shows that they were not taken.
        channel().answer(1, priceOiAnswer(channel().last(), 10));
        QCOMPARE(panel.fields().analysisSerial, serial);
        QCOMPARE(panel.refreshTimer(), nullptr);
    }
};

// No widget is used, so a core application is enough; it supplies the event loop that resumes the
// coroutines.
QTEST_GUILESS_MAIN(PriceOiControllerTest)
#include "test_price_oi_controller.moc"
