/*
 * Checks that a request limit lets each peer through five times in any 900 seconds and refuses the
 * rest. The times are passed to admit as plain seconds, so nothing waits and no real clock is
 * read. Each test, and each data row, makes its own limit and starts with no requests counted.
 */
#include <QTest>

#include "backend/request_rate_limit.h"

using namespace Qt::StringLiterals;
using namespace vantorel::standin;

namespace {
constexpr int kLimit = 5;
constexpr qint64 kWindowSeconds = 900;
} // namespace

// The per-peer limit of the stand-in's code requests, with the clock given by the test.
class TestStandinRateLimit final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void admits_data();
    void admits();
    void peersAreCountedApart();
    void clearStartsOver();
};

void TestStandinRateLimit::admits_data()
{
    // Has to be ascending and as long as the list of answers, as entry n of one belongs to entry n
    // of the other.
    QTest::addColumn<QList<qint64>>("times"); // of one peer's requests, in seconds
    QTest::addColumn<QList<bool>>("admitted");

    QTest::newRow("five in the window") << QList<qint64>{0, 1, 2, 3, 4} << QList<bool>{true, true, true, true, true};
    QTest::newRow("sixth in the window") << QList<qint64>{0, 1, 2, 3, 4, 5}
                                         << QList<bool>{true, true, true, true, true, false};
    // At 899 the request from second 0 is 899 seconds old and still counts, so five are in the
    // window.
    QTest::newRow("sixth at the window's end") << QList<qint64>{0, 1, 2, 3, 4, 899}
                                               << QList<bool>{true, true, true, true, true, false};
    // At 900 the request from second 0 has left, which frees one place. The first request takes
    // it, and the second finds 1, 2, 3, 4 and 900 counted.
    QTest::newRow("oldest leaves the window") << QList<qint64>{0, 1, 2, 3, 4, 900, 900}
                                              << QList<bool>{true, true, true, true, true, true, false};
    // A refusal does not push the peer's next chance further out.
    QTest::newRow("refusals are not counted") << QList<qint64>{0, 1, 2, 3, 4, 10, 500, 901}
                                              << QList<bool>{true, true, true, true, true, false, false, true};
    // With 300 seconds between them, no more than three requests share a window, so the limit is
    // never reached.
    QTest::newRow("spread out") << QList<qint64>{0, 300, 600, 900, 1200, 1500, 1800}
                                << QList<bool>{true, true, true, true, true, true, true};
}

void TestStandinRateLimit::admits()
{
    QFETCH(QList<qint64>, times);
    QFETCH(QList<bool>, admitted);

    RequestRateLimit limit(kLimit, kWindowSeconds);
    QList<bool> got;
    for (const qint64 at : times)
        got.append(limit.admit(u"127.0.0.1"_s, at));
    // Comparing the whole list at the end also shows the answers around a wrong one.
    QCOMPARE(got, admitted);
}

void TestStandinRateLimit::peersAreCountedApart()
{
    RequestRateLimit limit(kLimit, kWindowSeconds);
    for (int i = 0; i < kLimit; ++i)
        QVERIFY(limit.admit(u"127.0.0.1"_s, i));
    // The first peer has used up its five, yet the second is admitted at the same second in which
    // the first is refused.
    QVERIFY(limit.admit(u"127.0.0.2"_s, 10));
    QVERIFY(!limit.admit(u"127.0.0.1"_s, 10));
}

void TestStandinRateLimit::clearStartsOver()
{
    RequestRateLimit limit(kLimit, kWindowSeconds);
    for (int i = 0; i < kLimit; ++i)
        QVERIFY(limit.admit(u"127.0.0.1"_s, i));
    // Shows that the limit was really reached; without it, the request admitted after clear()
    // would prove nothing.
    QVERIFY(!limit.admit(u"127.0.0.1"_s, 10));
    limit.clear();
    QVERIFY(limit.admit(u"127.0.0.1"_s, 10));
}

QTEST_GUILESS_MAIN(TestStandinRateLimit)
#include "test_standin_rate_limit.moc"
