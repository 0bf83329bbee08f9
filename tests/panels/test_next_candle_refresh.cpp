/*
 * Checks how long nextCandleRefreshDelay() waits until a candle has opened and a grace period has
 * passed. Each row gives a timeframe, a time of day in UTC, the grace, the shortest wait and the
 * expected delay in milliseconds. The time is not an argument: delay() sets up a FakeClock first,
 * and the function works from that clock.
 */
#include <chrono>

#include <QTest>

#include "fake_clock.h"
#include "panels/evidence/next_candle_refresh.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace vantorel;

// The candle-aligned refresh of the evidence and MACD panels.
class NextCandleRefreshTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void delay_data()
    {
        QTest::addColumn<QString>("timeframe");
        QTest::addColumn<QTime>("now");
        QTest::addColumn<qint64>("graceMs");
        QTest::addColumn<qint64>("shortestMs");
        QTest::addColumn<qint64>("delayMs");
        // The next candle opens at 10:15:00, 7 min 10 s away; with 18 s of grace that makes 7 min
        // 28 s, or 448,000 ms.
        QTest::newRow("15m at 10:07:50: 10:15:18") << u"15m"_s << QTime(10, 7, 50) << qint64(18000) << qint64(2000)
                                                 << qint64((7 * 60 + 28) * 1000);
        // The 10:00 candle is open but its grace still runs, so the target is 10:00:18 and not
        // 10:15:18.
        QTest::newRow("15m at 10:00:10: 10:00:18") << u"15m"_s << QTime(10, 0, 10) << qint64(18000) << qint64(2000)
                                                 << qint64(8000);
        // Only 1 s is left, which is raised to the shortest wait.
        QTest::newRow("15m at 10:00:17: at least 2 s") << u"15m"_s << QTime(10, 0, 17) << qint64(18000)
                                                      << qint64(2000) << qint64(2000);
        // With the grace just over, the wait is not zero raised to 2 s; the target moves on to
        // 10:15:18, a full 900 s away.
        QTest::newRow("15m at 10:00:18: the next candle") << u"15m"_s << QTime(10, 0, 18) << qint64(18000)
                                                         << qint64(2000) << qint64(900000);
        // From 12:03:20 to 12:05:14 is 114 s.
        QTest::newRow("5m, 14 s at 12:03:20") << u"5m"_s << QTime(12, 3, 20) << qint64(14000) << qint64(1000)
                                              << qint64(114000);
        QTest::newRow("5m, 14 s at 12:00:05: 9 s") << u"5m"_s << QTime(12, 0, 5) << qint64(14000) << qint64(1000)
                                                  << qint64(9000);
        QTest::newRow("1h, 14 s at 10:00:10: 4 s") << u"1h"_s << QTime(10, 0, 10) << qint64(14000) << qint64(1000)
                                                  << qint64(4000);
        QTest::newRow("1h, 14 s at 10:00:20: until 11:00:14") << u"1h"_s << QTime(10, 0, 20) << qint64(14000)
                                                             << qint64(1000) << qint64((59 * 60 + 54) * 1000);
        // The remaining 500 ms are raised to the shortest wait of 1,000 ms.
        QTest::newRow("5m, 14 s at 12:00:13.5: 1 s") << u"5m"_s << QTime(12, 0, 13, 500) << qint64(14000)
                                                    << qint64(1000) << qint64(1000);
        QTest::newRow("1d opens at midnight UTC") << u"1d"_s << QTime(23, 0) << qint64(18000) << qint64(2000)
                                                  << qint64(3600000 + 18000);
        // Counted as 5m, the next opening is 10:05:00, so the target is 10:05:18, or 258 s away.
        QTest::newRow("an unknown timeframe counts as 5m") << u"x"_s << QTime(10, 1, 0) << qint64(18000)
                                                           << qint64(2000) << qint64(4 * 60000 + 18000);
        // The grace alone would put the target 600 s away; the delay is capped at the candle's 300
        // s.
        QTest::newRow("a grace beyond the candle: at most one candle") << u"5m"_s << QTime(10, 0, 0)
                                                                      << qint64(600000) << qint64(2000)
                                                                      << qint64(300000);
    }
    void delay()
    {
        QFETCH(QString, timeframe);
        QFETCH(QTime, now);
        QFETCH(qint64, graceMs);
        QFETCH(qint64, shortestMs);
        QFETCH(qint64, delayMs);
        // Has to be in place before the call below, which would otherwise not see the row's time.
        test::FakeClock clock(QDateTime(QDate(2026, 3, 1), now, Qt::UTC));
        QCOMPARE(nextCandleRefreshDelay(timeframe, std::chrono::milliseconds(graceMs),
                                        std::chrono::milliseconds(shortestMs))
                     .count(),
                 delayMs);
    }
};

QTEST_GUILESS_MAIN(NextCandleRefreshTest)
#include "test_next_candle_refresh.moc"
