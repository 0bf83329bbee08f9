/*
 * Checks the text that formatTradeNumber makes from a QVariant. Each data row pairs an input, a
 * number, text, a JSON value or nothing, with the exact string expected, and one test body
 * compares them. Input that yields no finite number is expected to come back as a single dash.
 */
#include <QJsonValue>
#include <QTest>

#include "foundation/values/trade_number_format.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

class TradeNumberFormatTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void formats_data();
    void formats();
};

void TradeNumberFormatTest::formats_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("two decimals at least") << QVariant(1234.5) << u"1,234.50"_s;
    QTest::newRow("whole number") << QVariant(1000000) << u"1,000,000.00"_s;
    // The dollar sign and comma are dropped before parsing. The ninth decimal, 9, then rounds the
    // eighth up, so .567891239 ends in .56789124.
    QTest::newRow("eight decimals at most") << QVariant(u"$1,234.567891239"_s) << u"1,234.56789124"_s;
    QTest::newRow("trailing zeros beyond two go") << QVariant(u"0.12300000"_s) << u"0.123"_s;
    // 0.000000001 rounds to zero at eight decimals, and the two-decimal minimum still leaves 0.00,
    // not a dash.
    QTest::newRow("below the eighth decimal") << QVariant(0.000000001) << u"0.00"_s;
    QTest::newRow("eighth decimal kept") << QVariant(0.00000001) << u"0.00000001"_s;
    QTest::newRow("negative") << QVariant(-1234.5) << u"-1,234.50"_s;
    QTest::newRow("negative text") << QVariant(u" -42 "_s) << u"-42.00"_s;
    QTest::newRow("exponent text") << QVariant(u"1e3"_s) << u"1,000.00"_s;
    QTest::newRow("json number") << QVariant::fromValue(QJsonValue(2.5)) << u"2.50"_s;
    QTest::newRow("dash") << QVariant(u"-"_s) << u"-"_s;
    QTest::newRow("empty text") << QVariant(u""_s) << u"-"_s;
    QTest::newRow("only separators") << QVariant(u" $, "_s) << u"-"_s;
    QTest::newRow("not a number") << QVariant(u"abc"_s) << u"-"_s;
    QTest::newRow("not finite") << QVariant(u"NaN"_s) << u"-"_s;
    QTest::newRow("boolean") << QVariant(true) << u"-"_s;
    QTest::newRow("none") << QVariant() << u"-"_s;
}

void TradeNumberFormatTest::formats()
{
    QFETCH(QVariant, value);
    QFETCH(QString, expected);
    QCOMPARE(formatTradeNumber(value), expected);
}

QTEST_GUILESS_MAIN(TradeNumberFormatTest)
#include "test_trade_number_format.moc"
