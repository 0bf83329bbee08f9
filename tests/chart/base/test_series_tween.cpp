/*
 * Drives an animated move between two sets of values with a clock that the tests set by hand, so
 * no test waits for real time. The clock is a lambda reading the local variable now; setTarget()
 * begins a move at the current reading, and later reads of current() depend on how far now has
 * advanced. The first setTarget() only provides the starting values, so each move needs a second
 * one.
 */
#include <QTest>

#include <cmath>
#include <limits>

#include "chart/base/series_tween.h"

using namespace vantorel;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool sameValues(const std::vector<double> &a, const QList<double> &b)
{
    if (a.size() != static_cast<std::size_t>(b.size()))
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const double y = b[static_cast<qsizetype>(i)];
        // A gap matches only a gap. NaN has to be tested apart because a difference with NaN is
        // never greater than the tolerance and would pass as equal.
        if (std::isnan(a[i]) != std::isnan(y) || (!std::isnan(y) && std::abs(a[i] - y) > 1e-12))
            return false;
    }
    return true;
}

QString text(const std::vector<double> &values)
{
    QStringList parts;
    for (double v : values)
        parts.append(QString::number(v));
    return parts.join(u", ");
}

} // namespace

// The 150 ms linear data move, on a hand-driven clock.
class SeriesTweenTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void moves_data()
    {
        QTest::addColumn<QList<double>>("from");
        QTest::addColumn<QList<double>>("to");
        QTest::addColumn<int>("elapsedMs");
        QTest::addColumn<QList<double>>("shown");
        QTest::addColumn<bool>("animating");
        const QList<double> a{0, 10};
        const QList<double> b{10, 20};
        QTest::newRow("at the start") << a << b << 0 << a << true;
        QTest::newRow("half-way") << a << b << 75 << QList<double>{5, 15} << true;
        // 149 of 150 ms over a distance of 10 is 149 / 15, about 9.93.
        QTest::newRow("just before the end") << a << b << 149 << QList<double>{149.0 / 15, 10 + 149.0 / 15} << true;
        QTest::newRow("at the end") << a << b << 150 << b << false;
        QTest::newRow("long after") << a << b << 5000 << b << false;
        // The clock reads 990 after a start at 1000; the target is shown at once instead of a
        // value before the start.
        QTest::newRow("a clock that went back ends the move") << a << b << -10 << b << false;
        QTest::newRow("another length snaps") << a << QList<double>{1, 2, 3} << 0 << QList<double>{1, 2, 3} << false;
        QTest::newRow("the first values snap") << QList<double>{} << b << 0 << b << false;
        // There is no number to move from at the first point, so it shows 4 at once, while the
        // second is half-way from 0 to 4.
        QTest::newRow("a point that was a gap shows its value")
            << QList<double>{kNaN, 0} << QList<double>{4, 4} << 75 << QList<double>{4, 2} << true;
        QTest::newRow("a point that becomes a gap is a gap at once")
            << QList<double>{0, 0} << QList<double>{kNaN, 4} << 75 << QList<double>{kNaN, 2} << true;
        QTest::newRow("the same values start nothing") << a << a << 0 << a << false;
    }

    void moves()
    {
        QFETCH(QList<double>, from);
        QFETCH(QList<double>, to);
        QFETCH(int, elapsedMs);
        QFETCH(QList<double>, shown);
        QFETCH(bool, animating);
        qint64 now = 1000;
        SeriesTween tween([&now] { return now; });
        tween.setTarget(std::vector<double>(from.begin(), from.end()));
        tween.setTarget(std::vector<double>(to.begin(), to.end()));
        now += elapsedMs;
        QVERIFY2(sameValues(tween.current(), shown), qPrintable(text(tween.current())));
        QCOMPARE(tween.isAnimating(), animating);
        QVERIFY(sameValues(tween.target(), to));
    }

    // A new target mid-move starts from what is on screen, not from the old start or end.
    void retargetStartsFromTheShownValues()
    {
        qint64 now = 0;
        SeriesTween tween([&now] { return now; });
        tween.setTarget({0});
        tween.setTarget({10});
        now = 75;
        // The move restarts at the shown 5 with a full 150 ms, so 75 ms later it is half-way to
        // 20, at 12.5. Starting from the old start 0 would give 10 there, from the old end 10 it
        // would give 15.
        tween.setTarget({20});
        QVERIFY(sameValues(tween.current(), {5}));
        now += 75;
        QVERIFY(sameValues(tween.current(), {12.5}));
        now += 75;
        QVERIFY(sameValues(tween.current(), {20}));
        QVERIFY(!tween.isAnimating());
    }

    // The same target again neither restarts nor stretches the move.
    void sameTargetKeepsTheMove()
    {
        qint64 now = 0;
        SeriesTween tween([&now] { return now; });
        tween.setTarget({0});
        tween.setTarget({10});
        now = 100;
        // A restart here would put progress back to 0 and end the move at 250 instead of 150.
        tween.setTarget({10});
        QCOMPARE(tween.progress(), 100.0 / 150.0);
        now = 150;
        QVERIFY(!tween.isAnimating());
    }

    void snapStopsAMove()
    {
        qint64 now = 0;
        SeriesTween tween([&now] { return now; });
        tween.setTarget({0});
        tween.setTarget({10});
        now = 30;
        tween.snapTo({7});
        QVERIFY(sameValues(tween.current(), {7}));
        QVERIFY(!tween.isAnimating());
    }
};

QTEST_GUILESS_MAIN(SeriesTweenTest)
#include "test_series_tween.moc"
