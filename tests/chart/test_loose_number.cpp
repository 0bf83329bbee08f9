/*
 * Checks two conversions against tables of values: parseLooseNumber, which turns a QVariant into
 * an optional double, and formatCompactNumber, which turns one into short text. Each _data slot
 * fills the rows, and Qt Test then runs the slot of the same name once per row. Some loose inputs
 * appear in both tables, so a change in what counts as a number can show in either.
 */
#include <QJsonValue>
#include <QTest>

#include "foundation/values/compact_number.h"
#include "foundation/values/loose_number.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

class LooseNumberTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsLooseNumbers_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("isNumber");
        QTest::addColumn<double>("expected");
        QTest::newRow("dollar and comma") << QVariant(u"$1,234.50"_s) << true << 1234.5;
        QTest::newRow("sign before dollar") << QVariant(u" -$5 "_s) << true << -5.0;
        QTest::newRow("blanks inside the symbols") << QVariant(u" $ -3.5 "_s) << true << -3.5;
        QTest::newRow("commas anywhere") << QVariant(u"1,2,3"_s) << true << 123.0;
        QTest::newRow("exponent") << QVariant(u"1e3"_s) << true << 1000.0;
        QTest::newRow("hex integer") << QVariant(u"0x10"_s) << true << 16.0;
        // This is 2^63, one more than a signed 64-bit integer holds, so a parser that reads whole
        // numbers only as qint64 would refuse it. As a power of two it is exact in a double.
        QTest::newRow("too large for an integer") << QVariant(u"9223372036854775808"_s) << true << 9223372036854775808.0;
        QTest::newRow("integer value") << QVariant(42) << true << 42.0;
        QTest::newRow("double value") << QVariant(-0.25) << true << -0.25;
        QTest::newRow("json number") << QVariant(QJsonValue(7.5)) << true << 7.5;
        QTest::newRow("json text") << QVariant(QJsonValue(u"$2"_s)) << true << 2.0;
        QTest::newRow("only dash") << QVariant(u"-"_s) << false << 0.0;
        // The dash stands alone only once the dollar sign is gone, so a test for "-" on the raw
        // text would miss it.
        QTest::newRow("dash after removal") << QVariant(u"$-"_s) << false << 0.0;
        QTest::newRow("blank") << QVariant(u"   "_s) << false << 0.0;
        QTest::newRow("only symbols") << QVariant(u"$,"_s) << false << 0.0;
        QTest::newRow("word") << QVariant(u"abc"_s) << false << 0.0;
        QTest::newRow("decimal comma reads as grouping") << QVariant(u"1,5"_s) << true << 15.0;
        QTest::newRow("none") << QVariant() << false << 0.0;
        QTest::newRow("json null") << QVariant(QJsonValue(QJsonValue::Null)) << false << 0.0;
        // QVariant itself would convert true to 1.0, so the type has to be refused before such a
        // conversion.
        QTest::newRow("bool") << QVariant(true) << false << 0.0;
        QTest::newRow("list") << QVariant(QVariantList{1}) << false << 0.0;
    }

    void readsLooseNumbers()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, isNumber);
        const std::optional<double> number = parseLooseNumber(value);
        QCOMPARE(number.has_value(), isNumber);
        // For rows without a number the expected 0.0 is only a filler and is not compared.
        if (number)
            QTEST(*number, "expected");
    }

    void compactNumbers_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("billions") << QVariant(2.5e9) << u"2.50B"_s;
        QTest::newRow("negative millions") << QVariant(-1234567.0) << u"-1.23M"_s;
        QTest::newRow("exactly a thousand") << QVariant(1000) << u"1.00K"_s;
        QTest::newRow("just below a thousand") << QVariant(999.5) << u"999.50"_s;
        // 999999 / 1000 is 999.999, which rounds to 1000.00. The unit follows the unrounded value,
        // so it stays K and does not become 1.00M.
        QTest::newRow("just below a million") << QVariant(999999) << u"1000.00K"_s;
        QTest::newRow("loose text") << QVariant(u"$12,500"_s) << u"12.50K"_s;
        QTest::newRow("small") << QVariant(0.5) << u"0.5"_s;
        QTest::newRow("none") << QVariant() << u"-"_s;
        QTest::newRow("not a number") << QVariant(u"abc"_s) << u"-"_s;
    }

    void compactNumbers()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, expected);
        QCOMPARE(formatCompactNumber(value), expected);
    }
};

QTEST_GUILESS_MAIN(LooseNumberTest)
#include "test_loose_number.moc"
