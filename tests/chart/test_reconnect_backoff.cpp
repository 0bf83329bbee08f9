/*
 * Checks the waits handed out by ReconnectBackoff without ever sleeping. Each test passes a fixed
 * random value, so the jitter is known, and moves time through a FakeClock that Clock::now
 * follows. nextDelay() counts an attempt and returns the wait, markConnected() notes when a
 * connection came up, and the following nextDelay() uses that time to decide between growing on
 * and starting again from the base.
 */
#include <QTest>

#include "chart/market/reconnect_backoff.h"
#include "fake_clock.h"

using namespace std::chrono_literals;
using namespace vantorel;
using vantorel::test::FakeClock;

// Waits between reconnects: doubling up to the maximum, ±20 %, restarted by a stable connection.
class ReconnectBackoffTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void delays_data()
    {
        QTest::addColumn<int>("baseMs");
        QTest::addColumn<int>("maxMs");
        QTest::addColumn<double>("random");
        QTest::addColumn<QList<qint64>>("delays");
        QTest::newRow("2 s to 60 s, middle of the jitter")
            << 2000 << 60000 << 0.5 << QList<qint64>{2000, 4000, 8000, 16000, 32000, 60000, 60000};
        // The factor is 0.8 + 0.4 * random: 0 gives 0.8, 0.5 gives 1 and 0.25 gives 0.9. It
        // applies after the maximum, so 60000 becomes 48000 here.
        QTest::newRow("2 s to 60 s, lowest jitter is 20 % less")
            << 2000 << 60000 << 0.0 << QList<qint64>{1600, 3200, 6400, 12800, 25600, 48000, 48000};
        // The jitter may lift a wait above the maximum, to 72000. The product falls just short of
        // the listed values, so the result has to be rounded, not cut off.
        QTest::newRow("2 s to 60 s, highest jitter stays within 20 % more")
            << 2000 << 60000 << 0.9999999 << QList<qint64>{2400, 4800, 9600, 19200, 38400, 72000, 72000};
        QTest::newRow("15 s to 120 s")
            << 15000 << 120000 << 0.5 << QList<qint64>{15000, 30000, 60000, 120000, 120000};
        // The fifth wait would double to 96000, is held at 60000 and then multiplied by 0.9.
        QTest::newRow("6 s to 60 s, a quarter into the jitter")
            << 6000 << 60000 << 0.25 << QList<qint64>{5400, 10800, 21600, 43200, 54000};
    }

    void delays()
    {
        QFETCH(int, baseMs);
        QFETCH(int, maxMs);
        QFETCH(double, random);
        QFETCH(QList<qint64>, delays);
        FakeClock clock;
        ReconnectBackoff backoff(std::chrono::milliseconds(baseMs), std::chrono::milliseconds(maxMs), &Clock::now,
                                 [random] { return random; });
        QList<qint64> got;
        for (qsizetype i = 0; i < delays.size(); ++i)
            got.append(backoff.nextDelay().count());
        QCOMPARE(got, delays);
        QCOMPARE(backoff.attempts(), delays.size());
    }

    // Past the doubling cap, with attempts far beyond it, the wait stays at the maximum.
    void longOutageStaysAtTheMaximum()
    {
        FakeClock clock;
        // A random value of 0.5 cancels the jitter, so the limit of 60 s can be checked exactly.
        ReconnectBackoff backoff(2s, 60s, &Clock::now, [] { return 0.5; });
        for (int i = 0; i < 40; ++i)
            QVERIFY(backoff.nextDelay() <= 60s);
        QCOMPARE(backoff.nextDelay(), 60s);
    }

    void stableConnection_data()
    {
        QTest::addColumn<qint64>("upForMs");
        QTest::addColumn<qint64>("delay");
        QTest::newRow("a 45 s connection starts again from the base") << qint64(45000) << qint64(2000);
        QTest::newRow("exactly 30 s counts as stable") << qint64(30000) << qint64(2000);
        // Three waits of 2, 4 and 8 s come before the connection, so the next one in line is 16 s.
        QTest::newRow("just under 30 s keeps growing") << qint64(29999) << qint64(16000);
        QTest::newRow("a 10 s connection keeps growing") << qint64(10000) << qint64(16000);
    }

    void stableConnection()
    {
        QFETCH(qint64, upForMs);
        FakeClock clock;
        ReconnectBackoff backoff(2s, 60s, &Clock::now, [] { return 0.5; });
        for (int i = 0; i < 3; ++i)
            backoff.nextDelay();
        backoff.markConnected();
        clock.advanceMs(upForMs);
        QTEST(qint64(backoff.nextDelay().count()), "delay");
        // Asking for a delay uses up the connection time, whether or not the connection was
        // stable.
        QVERIFY(!backoff.connectedAt());
        // The connection is judged once: a later failure without a new connection keeps growing.
        clock.advanceSeconds(120);
        QVERIFY(backoff.nextDelay() > std::chrono::milliseconds(upForMs >= 30000 ? 2000 : 16000));
    }

    // The default clock is the application's, so a fake clock moves it too.
    void defaultClockFollowsTheApplicationClock()
    {
        FakeClock clock;
        // The empty clock argument selects the default.
        ReconnectBackoff backoff(2s, 60s, {}, [] { return 0.5; });
        backoff.nextDelay();
        backoff.nextDelay();
        backoff.markConnected();
        QCOMPARE(*backoff.connectedAt(), clock.now());
        clock.advanceSeconds(45);
        // After two attempts the next wait would be 8 s; 2 s shows that the 45 s were seen on the
        // fake clock.
        QCOMPARE(backoff.nextDelay(), 2s);
    }

    void resetStartsAgain()
    {
        FakeClock clock;
        ReconnectBackoff backoff(2s, 60s, &Clock::now, [] { return 0.5; });
        backoff.nextDelay();
        backoff.nextDelay();
        backoff.markConnected();
        // No time has passed since the connection, so it does not count as stable and only reset()
        // can bring the wait back to 2 s.
        backoff.reset();
        QCOMPARE(backoff.attempts(), 0);
        QVERIFY(!backoff.connectedAt());
        QCOMPARE(backoff.nextDelay(), 2s);
    }
};

// Nothing here needs a window, so a core application is enough.
QTEST_GUILESS_MAIN(ReconnectBackoffTest)
#include "test_reconnect_backoff.moc"
