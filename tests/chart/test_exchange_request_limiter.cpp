/*
 * Drives ExchangeRequestLimiter on a FakeClock, so minutes pass by arithmetic and nothing sleeps.
 * The tests create the clock first, spend or block the limiter, then move time to one side or the
 * other of the moment a call is due and ask tryAcquire() again. Answers and waits are built by
 * hand, so no request is sent. The last test adds a cool-down that the limiter both obeys and
 * sets.
 */
#include <QTest>

#include "chart/market/exchange_rate_limit_error.h"
#include "chart/market/exchange_request_limiter.h"
#include "fake_clock.h"
#include "foundation/clock.h"
#include "foundation/net/exchange_cooldown.h"
#include "foundation/net/http_response.h"

using namespace std::chrono_literals;
using namespace vantorel;
using vantorel::test::FakeClock;

namespace {
// An empty weight leaves the header out entirely, which is how the row without the header is made.
HttpResponse answerWithWeight(const QByteArray &weight)
{
    HttpResponse answer;
    answer.status = 200;
    if (!weight.isEmpty())
        answer.headers.append({"X-MBX-USED-WEIGHT-1M", weight});
    return answer;
}
} // namespace

// The pacing of the exchange history requests: 15 a minute, one a minute near the weight limit,
// none while the exchange's wait lasts.
class ExchangeRequestLimiterTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void callsPerMinute_data()
    {
        QTest::addColumn<qint64>("spacingMs"); // between the first fifteen calls
        QTest::addColumn<qint64>("sixteenthAfterMs"); // after the fifteenth
        QTest::addColumn<bool>("allowed");
        QTest::newRow("the sixteenth call in a minute is refused") << qint64(1000) << qint64(1000) << false;
        QTest::newRow("fifteen at once, the sixteenth just inside the minute")
            << qint64(0) << qint64(59999) << false;
        // Together with the row above this pins the edge: a call 59999 ms old still counts, one
        // 60000 ms old does not.
        QTest::newRow("the first call leaves the window after 60 s") << qint64(0) << qint64(60000) << true;
        // The calls come at 0, 4, ... 56 s, and the sixteenth at 60 s, when only the call at 0 has
        // aged out.
        QTest::newRow("spread calls: the first has left") << qint64(4000) << qint64(4000) << true;
    }

    void callsPerMinute()
    {
        QFETCH(qint64, spacingMs);
        QFETCH(qint64, sixteenthAfterMs);
        FakeClock clock;
        ExchangeRequestLimiter limiter;
        for (int i = 0; i < 15; ++i) {
            // The first call is made at the clock's start, so fifteen calls span fourteen
            // spacings.
            if (i > 0)
                clock.advanceMs(spacingMs);
            QVERIFY2(limiter.tryAcquire(), qPrintable(QString::number(i + 1)));
        }
        clock.advanceMs(sixteenthAfterMs);
        QTEST(limiter.tryAcquire(), "allowed");
    }

    // A refused call is not counted, so the window frees up when the counted ones age out.
    void refusedCallsDoNotCount()
    {
        FakeClock clock;
        ExchangeRequestLimiter limiter;
        for (int i = 0; i < 15; ++i)
            QVERIFY(limiter.tryAcquire());
        // The refusals fall at 10, 20, 30, 40 and 50 s, all within the minute of the fifteen calls
        // made at 0.
        for (int i = 0; i < 5; ++i) {
            clock.advanceSeconds(10);
            QVERIFY(!limiter.tryAcquire());
        }
        clock.advanceSeconds(10);
        QVERIFY(limiter.tryAcquire());
    }

    void heavyWeight_data()
    {
        QTest::addColumn<QByteArray>("weight");
        QTest::addColumn<qint64>("secondAfterMs");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("at 1800 a second call within 60 s is refused") << QByteArray("1800") << qint64(59999) << false;
        QTest::newRow("at 1800 one call per 60 s") << QByteArray("1800") << qint64(60000) << true;
        QTest::newRow("above 1800 refused too") << QByteArray("2300") << qint64(30000) << false;
        // The threshold itself is heavy: 1800 slows the calls, while 1799 lets a second one
        // through at the same instant.
        QTest::newRow("at 1799 calls go on") << QByteArray("1799") << qint64(0) << true;
        QTest::newRow("without the header calls go on") << QByteArray() << qint64(0) << true;
    }

    void heavyWeight()
    {
        QFETCH(QByteArray, weight);
        QFETCH(qint64, secondAfterMs);
        FakeClock clock;
        ExchangeRequestLimiter limiter;
        QVERIFY(limiter.tryAcquire());
        // The call and its weight fall on the same clock reading, so the row's delay is measured
        // from both.
        limiter.recordUsedWeight(answerWithWeight(weight));
        clock.advanceMs(secondAfterMs);
        QTEST(limiter.tryAcquire(), "allowed");
    }

    void blockedUntilRetryAfter_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("retryAfter");
        QTest::addColumn<qint64>("waitMs");
        QTest::newRow("retry-after 17") << 429 << QByteArray("17") << qint64(17000);
        QTest::newRow("429 without retry-after") << 429 << QByteArray() << qint64(60000);
        QTest::newRow("418 without retry-after") << 418 << QByteArray() << qint64(300000);
    }

    void blockedUntilRetryAfter()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, retryAfter);
        QFETCH(qint64, waitMs);
        FakeClock clock;
        ExchangeRequestLimiter limiter;
        // The wait passes through the error's own factory, so the rows also check its defaults: 60
        // s for a 429 and 300 s for a 418.
        limiter.blockFor(ExchangeRateLimitError::fromAnswer(status, retryAfter).retryAfter());
        // One millisecond short of the wait is still refused; the full wait is enough.
        clock.advanceMs(waitMs - 1);
        QVERIFY(!limiter.tryAcquire());
        clock.advanceMs(1);
        QVERIFY(limiter.tryAcquire());
    }

    // On the program's cool-down, the back-fill waits out a rate limit met by any other request,
    // and its own holds back the others.
    void sharesTheCoolDown()
    {
        FakeClock clock;
        ExchangeCooldown cooldown;
        // The limiter is given a pointer to the cool-down, which is declared before it and
        // therefore outlives it.
        ExchangeRequestLimiter limiter(&Clock::now, &cooldown);
        cooldown.holdFor(30s);
        QVERIFY(!limiter.tryAcquire());
        clock.advanceSeconds(30);
        QVERIFY(limiter.tryAcquire());

        // The limiter's own block must show on the shared cool-down: still on after 89 s, over at
        // 90 s.
        limiter.blockFor(90s);
        QVERIFY(cooldown.isCoolingDown());
        clock.advanceSeconds(89);
        QVERIFY(cooldown.isCoolingDown());
        clock.advanceSeconds(1);
        QVERIFY(!cooldown.isCoolingDown());
        QVERIFY(limiter.tryAcquire());

        // Without one, only its own waits count.
        ExchangeRequestLimiter alone(&Clock::now);
        // The shared cool-down is on again here, yet a limiter built without it gets its call
        // through.
        cooldown.holdFor(30s);
        QVERIFY(alone.tryAcquire());
    }
};

// No GUI application is needed. The class sits in a .cpp file, so its moc output has to be
// included below.
QTEST_GUILESS_MAIN(ExchangeRequestLimiterTest)
#include "test_exchange_request_limiter.moc"
