/*
 * Checks four small value helpers: the random spread of timer periods, the signed percentage text,
 * the text form of a variant and the loose reading of whole numbers. The helpers are plain
 * functions without shared state, so the tests can run in any order. The spread is checked by many
 * draws, the others mostly by tables of input and expected result that hold the edge cases.
 */
#include <chrono>
#include <cmath>
#include <limits>

#include <QJsonValue>
#include <QSet>
#include <QTest>

#include "alerts/jitter_duration.h"
#include "alerts/signed_percent.h"
#include "alerts/stringify_value.h"
#include "alerts/to_int_loose.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace vantorel;

using Micros = std::chrono::microseconds;
// Data columns pass through Qt's meta-type system, so the duration type is declared there for
// addColumn and QFETCH.
Q_DECLARE_METATYPE(Micros)

// The timer spread, the signed percentage text and the text form of decoded values.
class AlertValueHelpersTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void spreadsPeriodsByTwentyPercent()
    {
        constexpr Micros period = 30s;
        // Both bounds start at the opposite extreme, so the first draw replaces them.
        Micros lowest = Micros::max();
        Micros highest = Micros::min();
        QSet<qint64> seen;
        // If the draws are spread evenly, a given outer second of the 12 second band is missed
        // with a chance of (11/12)^4000, which is practically zero, so the test does not fail by
        // bad luck.
        for (int draw = 0; draw < 4000; ++draw) {
            const Micros value = jitterDuration(period);
            QVERIFY2(value >= 24s && value <= 36s, qPrintable(QString::number(value.count())));
            lowest = std::min(lowest, value);
            highest = std::max(highest, value);
            seen.insert(value.count());
        }
        // The whole band is used, not a narrower one: each outer twelfth is hit in 4000 draws.
        QVERIFY2(lowest < 25s, qPrintable(QString::number(lowest.count())));
        QVERIFY2(highest > 35s, qPrintable(QString::number(highest.count())));
        // Draws in whole seconds could give at most 13 different values between 24 and 36, so more
        // than 1000 shows a much finer spread.
        QVERIFY(seen.size() > 1000);
    }

    void leavesShortAndEmptyPeriods_data()
    {
        QTest::addColumn<Micros>("period");
        QTest::addColumn<Micros>("expected");
        QTest::newRow("zero") << Micros(0) << Micros(0);
        QTest::newRow("negative") << Micros(-5s) << Micros(-5s);
        // 0.8 µs to 1.2 µs rounds to 1 µs every time.
        QTest::newRow("one microsecond") << Micros(1) << Micros(1);
    }
    // Zero and negative periods come back unchanged. The call is repeated 200 times because a
    // single random draw could match by chance.
    void leavesShortAndEmptyPeriods()
    {
        QFETCH(Micros, period);
        QFETCH(Micros, expected);
        for (int draw = 0; draw < 200; ++draw)
            QCOMPARE(jitterDuration(period), expected);
    }

    // The arrow replaces the sign and follows the value before rounding: -0.004 prints as 0.00 but
    // keeps its down arrow. Negative zero equals zero and NaN is neither above nor below it, so
    // these get no arrow.
    void formatsSignedPercent_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("positive") << 1.234 << u"▲1.23%"_s;
        QTest::newRow("negative half") << -0.5 << u"▼0.50%"_s;
        QTest::newRow("zero") << 0.0 << u"0.00%"_s;
        QTest::newRow("negative zero") << -0.0 << u"0.00%"_s;
        QTest::newRow("tiny negative keeps its arrow") << -0.004 << u"▼0.00%"_s;
        QTest::newRow("tiny positive keeps its arrow") << 0.004 << u"▲0.00%"_s;
        QTest::newRow("rounds up") << 2.999 << u"▲3.00%"_s;
        QTest::newRow("large, ungrouped") << -12345.678 << u"▼12345.68%"_s;
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << u"NaN%"_s;
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << u"▲Infinity%"_s;
        QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity() << u"▼Infinity%"_s;
    }
    void formatsSignedPercent()
    {
        QFETCH(double, value);
        QTEST(formatSignedPercent(value), "expected");
    }

    // Doubles are written with the fewest digits that read back as the same value, so 0.1 + 0.2
    // shows its long tail while 3.0 becomes 3. An invalid variant and a JSON null both give the
    // word null, but an empty text stays empty.
    void stringifiesValues_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none") << QVariant() << u"null"_s;
        QTest::newRow("json null") << QVariant(QJsonValue(QJsonValue::Null)) << u"null"_s;
        QTest::newRow("text") << QVariant(u"BTC/USDT"_s) << u"BTC/USDT"_s;
        QTest::newRow("empty text") << QVariant(u""_s) << QString();
        QTest::newRow("integer") << QVariant(42) << u"42"_s;
        QTest::newRow("shortest decimal") << QVariant(0.1 + 0.2) << u"0.30000000000000004"_s;
        QTest::newRow("whole double") << QVariant(3.0) << u"3"_s;
        QTest::newRow("json number") << QVariant(QJsonValue(2.5)) << u"2.5"_s;
        QTest::newRow("boolean") << QVariant(false) << u"false"_s;
    }
    void stringifiesValues()
    {
        QFETCH(QVariant, value);
        QTEST(stringifyValue(value), "expected");
    }

    // Numbers are cut toward zero, so 12.9 gives 12 and -12.9 gives -12. Text must be a whole
    // number once the blanks around it are ignored, so "12.5" gives 0 and not 12. A boolean gives
    // 0 even when true. NaN needs its own answer because converting it to an integer is undefined
    // in C++.
    void readsWholeNumbersLoosely_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("integer text") << QVariant(u"5"_s) << qint64(5);
        QTest::newRow("fraction truncated") << QVariant(12.9) << qint64(12);
        QTest::newRow("negative fraction toward zero") << QVariant(-12.9) << qint64(-12);
        QTest::newRow("json number") << QVariant(QJsonValue(24.0)) << qint64(24);
        QTest::newRow("json text") << QVariant(QJsonValue(u"168"_s)) << qint64(168);
        QTest::newRow("text with blanks") << QVariant(u" 25 "_s) << qint64(25);
        QTest::newRow("fraction text is no integer") << QVariant(u"12.5"_s) << qint64(0);
        QTest::newRow("word") << QVariant(u"abc"_s) << qint64(0);
        QTest::newRow("none") << QVariant() << qint64(0);
        QTest::newRow("json null") << QVariant(QJsonValue(QJsonValue::Null)) << qint64(0);
        QTest::newRow("boolean") << QVariant(true) << qint64(0);
        QTest::newRow("not a number") << QVariant(std::numeric_limits<double>::quiet_NaN()) << qint64(0);
    }
    void readsWholeNumbersLoosely()
    {
        QFETCH(QVariant, value);
        QTEST(toIntLoose(value), "expected");
    }
};

QTEST_GUILESS_MAIN(AlertValueHelpersTest)
#include "test_alert_value_helpers.moc"
