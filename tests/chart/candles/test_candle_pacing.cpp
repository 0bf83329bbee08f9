/*
 * Checks when the chart may ask for candles again: LiveRefreshCooldown after rate limits, heavy
 * used weight or failures, and OlderPageBackoff between pages of older candles. Both are asked
 * about moments on a clock, so a test moves FakeClock and asks again instead of sleeping. The
 * clock is created before the object under test, and the cool-down's random source is passed in,
 * which lets waits be compared to the millisecond.
 */
#include <QTest>

#include "chart/candles/live_refresh_cooldown.h"
#include "chart/candles/older_page_backoff.h"
#include "fake_clock.h"

using namespace std::chrono_literals;
using namespace vantorel;
using vantorel::test::FakeClock;

namespace {
// Milliseconds from now until the moment, -1 for none.
qint64 msUntil(const FakeClock &clock, const std::optional<QDateTime> &moment)
{
    return moment ? clock.now().msecsTo(*moment) : -1;
}

// 0.5 is the middle of the jitter range and leaves a wait unscaled, so the tables can hold exact
// values such as 6000.
LiveRefreshCooldown middleJitterCooldown()
{
    return LiveRefreshCooldown(&Clock::now, [] { return 0.5; });
}
} // namespace

// The live refresh's cool-downs and the pacing of older pages.
class TestCandlePacing final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cooldown_data()
    {
        QTest::addColumn<int>("retryAfter"); // -1: no rate limit first
        QTest::addColumn<bool>("refreshed"); // a refresh recorded after it
        QTest::addColumn<bool>("answered");
        QTest::addColumn<int>("weight"); // -1: no header
        QTest::addColumn<qint64>("waitMs"); // -1: no cool-down
        QTest::newRow("retry-after: 17") << 17 << false << false << -1 << qint64(17000);
        // The threshold is inclusive: 1200 starts a 10 s cool-down, 1199 none.
        QTest::newRow("used weight 1200") << -1 << true << true << 1200 << qint64(10000);
        QTest::newRow("used weight 1199") << -1 << true << true << 1199 << qint64(-1);
        QTest::newRow("no weight header") << -1 << true << true << -1 << qint64(-1);
        QTest::newRow("first failure") << -1 << true << false << -1 << qint64(6000);
        QTest::newRow("failure at heavy weight: the back-off is set last") << -1 << true << false << 2400
                                                                          << qint64(6000);
        // The last cool-down set wins even when it is shorter: 60 s become 10 s at weight 1300,
        // while weight 10 sets nothing and leaves the 60 s alone.
        QTest::newRow("a later weight cool-down replaces a longer rate limit") << 60 << true << true << 1300
                                                                              << qint64(10000);
        QTest::newRow("an answer keeps the rate limit") << 60 << true << true << 10 << qint64(60000);
    }

    void cooldown()
    {
        QFETCH(int, retryAfter);
        QFETCH(bool, refreshed);
        QFETCH(bool, answered);
        QFETCH(int, weight);
        QFETCH(qint64, waitMs);
        FakeClock clock;
        LiveRefreshCooldown cooldown = middleJitterCooldown();
        QVERIFY(!cooldown.isCoolingDown());
        // The rate limit has to come before the refresh, as the last table rows check what a
        // refresh does to a cool-down already running.
        if (retryAfter >= 0)
            cooldown.recordRateLimit(std::chrono::seconds(retryAfter));
        if (refreshed)
            cooldown.recordRefresh(answered, weight < 0 ? std::nullopt : std::optional(weight));
        QCOMPARE(msUntil(clock, cooldown.until()), waitMs);
        if (waitMs < 0)
            return;
        // until() is the first moment outside the cool-down: for 17000 ms it still holds at 16999
        // and is over at 17000.
        clock.advanceMs(waitMs - 1);
        QVERIFY(cooldown.isCoolingDown());
        clock.advanceMs(1);
        QVERIFY(!cooldown.isCoolingDown());
    }

    // Consecutive failures wait about 6, 12, 24, 48, then 60 s; any answer starts over.
    void failuresBackOff()
    {
        FakeClock clock;
        LiveRefreshCooldown cooldown = middleJitterCooldown();
        QList<qint64> waits;
        for (int i = 0; i < 6; ++i) {
            cooldown.recordRefresh(false, std::nullopt);
            waits.append(msUntil(clock, cooldown.until()));
            // Time moves to the end of the cool-down, so the next failure follows a full wait. The
            // fifth wait would be 96 s and is capped at 60.
            clock.advanceMs(waits.last());
        }
        QCOMPARE(waits, QList<qint64>({6000, 12000, 24000, 48000, 60000, 60000}));
        // One answer clears the count of failures, not just the current wait; otherwise the next
        // failure would get 60 s again.
        cooldown.recordRefresh(true, std::nullopt);
        cooldown.recordRefresh(false, std::nullopt);
        QCOMPARE(msUntil(clock, cooldown.until()), qint64(6000));
    }

    // The jitter keeps every failure wait within 20 % of 6 s to 60 s.
    void failureJitterBounds_data()
    {
        QTest::addColumn<double>("random");
        QTest::addColumn<qint64>("first");
        QTest::addColumn<qint64>("capped");
        // The cap comes before the jitter: 60000 × 0.8 = 48000 and 60000 × 1.2 = 72000, so a wait
        // can exceed 60 s.
        QTest::newRow("lowest") << 0.0 << qint64(4800) << qint64(48000);
        QTest::newRow("highest") << 0.9999999 << qint64(7200) << qint64(72000);
    }

    void failureJitterBounds()
    {
        QFETCH(double, random);
        QFETCH(qint64, first);
        QFETCH(qint64, capped);
        FakeClock clock;
        LiveRefreshCooldown cooldown(&Clock::now, [random] { return random; });
        cooldown.recordRefresh(false, std::nullopt);
        QCOMPARE(msUntil(clock, cooldown.until()), first);
        // The clock stands still here, yet the waits don't add up: each failure sets its wait from
        // now and replaces the one before.
        for (int i = 0; i < 8; ++i)
            cooldown.recordRefresh(false, std::nullopt);
        QCOMPARE(msUntil(clock, cooldown.until()), capped);
    }

    void olderPageSpacing_data()
    {
        QTest::addColumn<qint64>("afterMs");
        QTest::addColumn<bool>("mayStart");
        QTest::newRow("at once") << qint64(0) << false;
        QTest::newRow("just under a second") << qint64(999) << false;
        QTest::newRow("one second") << qint64(1000) << true;
    }

    void olderPageSpacing()
    {
        QFETCH(qint64, afterMs);
        QFETCH(bool, mayStart);
        FakeClock clock;
        OlderPageBackoff backoff;
        QVERIFY(backoff.mayStart());
        backoff.markStarted();
        // An answer lifts a failure's wait but not the one-second spacing that markStarted() set,
        // so quick answers can't turn into a burst of requests.
        backoff.markAnswered();
        clock.advanceMs(afterMs);
        QCOMPARE(backoff.mayStart(), mayStart);
    }

    // Failed pages wait 2 s doubling to 30 s before the edge may pull again.
    void olderPageRetries()
    {
        FakeClock clock;
        OlderPageBackoff backoff;
        QList<qint64> waits;
        for (int i = 0; i < 6; ++i) {
            backoff.markStarted();
            backoff.markFailed();
            const qint64 wait = msUntil(clock, backoff.retryAt());
            waits.append(wait);
            // With waits of 2 s and more, the one-second spacing has run out by now, so the
            // failure's wait alone decides.
            clock.advanceMs(wait - 1);
            QVERIFY2(!backoff.mayStart(), qPrintable(QString::number(wait)));
            clock.advanceMs(1);
            QVERIFY(backoff.mayStart());
        }
        QCOMPARE(waits, QList<qint64>({2000, 4000, 8000, 16000, 30000, 30000}));
        QCOMPARE(backoff.failures(), 6);
    }

    void olderPageAnswerStartsOver()
    {
        FakeClock clock;
        OlderPageBackoff backoff;
        // Three failures leave a wait of 8 s. The answer drops it without the clock moving, and
        // the doubling restarts at 2 s.
        for (int i = 0; i < 3; ++i)
            backoff.markFailed();
        QVERIFY(!backoff.mayStart());
        backoff.markAnswered();
        QVERIFY(backoff.mayStart());
        QVERIFY(!backoff.retryAt());
        backoff.markFailed();
        QCOMPARE(msUntil(clock, backoff.retryAt()), qint64(2000));

        // A new payload: neither the wait nor the one-second spacing carries over.
        backoff.markStarted();
        backoff.reset();
        QVERIFY(backoff.mayStart());
        QCOMPARE(backoff.failures(), 0);
    }

    // A page belongs to the row it started in: a later page or a new payload makes it stale.
    void olderPageTickets()
    {
        FakeClock clock;
        OlderPageBackoff backoff;
        // The number from markStarted() lets a late answer be told apart: it stays current through
        // markFailed() and markAnswered() and goes stale at the next markStarted() or at reset().
        const quint64 first = backoff.markStarted();
        QVERIFY(backoff.isCurrent(first));
        backoff.markFailed();
        backoff.markAnswered();
        QVERIFY(backoff.isCurrent(first));
        clock.advanceMs(1000);
        const quint64 second = backoff.markStarted();
        QVERIFY(!backoff.isCurrent(first));
        QVERIFY(backoff.isCurrent(second));
        backoff.reset();
        QVERIFY(!backoff.isCurrent(second));
        QVERIFY(backoff.isCurrent(backoff.markStarted()));
    }
};

QTEST_GUILESS_MAIN(TestCandlePacing)
#include "test_candle_pacing.moc"
