/*
 * Pins down, row by row, how three functions turn prices and coin names into text. Qt Test first
 * runs a slot ending in _data to fill a table, then calls the slot of the same base name once per
 * row, where QFETCH reads a column by name and QTEST compares the result with the expected column.
 * The slots share their names with the functions they test, so the calls carry the namespace to
 * reach the free function and not the member.
 */
#include <cmath>
#include <limits>

#include <QTest>

#include "alerts/price_text.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

// The price display text, the exchange's futures symbol and the price text of trigger reports.
class PriceTextTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The rows fix the format by magnitude: two decimals from 100 up, two to four from 1 up to
    // 100, six significant digits below 1. The sign plays no part in the choice, as -150, -2.5 and
    // -0.5 show.
    void formatPrice_data()
    {
        // QVariant lets one column carry doubles, integers, text and no value at all, so the
        // reading of text is tested together with the formatting.
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("expected");
        const double infinity = std::numeric_limits<double>::infinity();
        QTest::newRow("none") << QVariant() << u"—"_s;
        QTest::newRow("empty text") << QVariant(QString()) << u"—"_s;
        QTest::newRow("a dash") << QVariant(u" - "_s) << u"—"_s;
        QTest::newRow("text that is no number") << QVariant(u"abc"_s) << u"—"_s;
        QTest::newRow("infinity") << QVariant(infinity) << u"—"_s;
        QTest::newRow("minus infinity") << QVariant(-infinity) << u"—"_s;
        QTest::newRow("not a number") << QVariant(std::nan("")) << u"—"_s;
        QTest::newRow("zero") << QVariant(0.0) << u"0"_s;
        QTest::newRow("zero as text") << QVariant(u"0.00"_s) << u"0"_s;
        QTest::newRow("text with a comma") << QVariant(u"1,234.5"_s) << u"1234.50"_s;
        QTest::newRow("text with dollar and blanks") << QVariant(u" $65,000 "_s) << u"65000.00"_s;
        QTest::newRow("an integer") << QVariant(65000) << u"65000.00"_s;
        QTest::newRow("150") << QVariant(150.0) << u"150.00"_s;
        QTest::newRow("100, the lowest with 2 decimals") << QVariant(100.0) << u"100.00"_s;
        QTest::newRow("large, rounded, no grouping") << QVariant(1234567.891) << u"1234567.89"_s;
        // The branch follows the value before rounding: 99.99999 is under 100, so it goes to four
        // decimals, 100.0000, and then loses zeros down to the two that must stay.
        QTest::newRow("just below 100 rounds up") << QVariant(99.99999) << u"100.00"_s;
        QTest::newRow("99.999") << QVariant(99.999) << u"99.999"_s;
        QTest::newRow("four decimals stay") << QVariant(2.3456) << u"2.3456"_s;
        QTest::newRow("1.23") << QVariant(1.23) << u"1.23"_s;
        QTest::newRow("1.5 keeps two decimals") << QVariant(1.5) << u"1.50"_s;
        QTest::newRow("1, the lowest with 2 to 4 decimals") << QVariant(1.0) << u"1.00"_s;
        QTest::newRow("-2.5") << QVariant(-2.5) << u"-2.50"_s;
        QTest::newRow("-150") << QVariant(-150.0) << u"-150.00"_s;
        QTest::newRow("just below 1") << QVariant(0.999) << u"0.999"_s;
        QTest::newRow("0.5") << QVariant(0.5) << u"0.5"_s;
        QTest::newRow("-0.5") << QVariant(-0.5) << u"-0.5"_s;
        QTest::newRow("six significant digits") << QVariant(0.0123450) << u"0.012345"_s;
        QTest::newRow("rounded to six digits") << QVariant(0.1234567) << u"0.123457"_s;
        // The same order below 1: six significant digits give 1.00000, and this branch drops the
        // trailing zeros and the point, so the text is 1 and not 1.00.
        QTest::newRow("rounds up to 1") << QVariant(0.9999999) << u"1"_s;
        QTest::newRow("0.00001234") << QVariant(0.00001234) << u"0.00001234"_s;
        QTest::newRow("0.000001, still without exponent") << QVariant(0.000001) << u"0.000001"_s;
        QTest::newRow("below 0.000001 keeps its exponent") << QVariant(0.0000001234) << u"1.23400e-7"_s;
        QTest::newRow("small text") << QVariant(u"0.00042"_s) << u"0.00042"_s;
    }

    void formatPrice()
    {
        QFETCH(QVariant, value);
        QTEST(vantorel::formatPrice(value), "expected");
    }

    // The result is the text in capitals, without outer blanks and slashes, with USDT added unless
    // it already ends so. Empty text is not refused but gives the bare suffix.
    void normalizeFuturesSymbol_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("pair with a slash") << u"btc/usdt"_s << u"BTCUSDT"_s;
        QTest::newRow("coin with blanks") << u"  eth \t"_s << u"ETHUSDT"_s;
        QTest::newRow("already a symbol") << u"BTCUSDT"_s << u"BTCUSDT"_s;
        QTest::newRow("mixed case suffix") << u"SolUsdt"_s << u"SOLUSDT"_s;
        QTest::newRow("every slash removed") << u"b/t/c/"_s << u"BTCUSDT"_s;
        QTest::newRow("digits kept") << u"1000pepe"_s << u"1000PEPEUSDT"_s;
        QTest::newRow("empty") << QString() << u"USDT"_s;
        QTest::newRow("blanks only") << u"   "_s << u"USDT"_s;
        QTest::newRow("the quote asset alone") << u"usdt"_s << u"USDT"_s;
        QTest::newRow("short text gets the suffix") << u"usd"_s << u"USDUSDT"_s;
        QTest::newRow("another quote asset") << u"BTCUSDC"_s << u"BTCUSDCUSDT"_s;
        QTest::newRow("suffix only at the end counts") << u"USDTBTC"_s << u"USDTBTCUSDT"_s;
    }

    void normalizeFuturesSymbol()
    {
        QFETCH(QString, text);
        QTEST(vantorel::normalizeFuturesSymbol(text), "expected");
    }

    // From 0.000001 up to below 1e21 the text has the shortest digits that give the double back,
    // with .0 added to whole numbers. Smaller values get twelve fixed decimals with the trailing
    // zeros cut.
    void alertPriceText_data()
    {
        QTest::addColumn<double>("price");
        QTest::addColumn<QString>("expected");
        QTest::newRow("whole number keeps a decimal") << 65000.0 << u"65000.0"_s;
        QTest::newRow("small whole number") << 3.0 << u"3.0"_s;
        QTest::newRow("zero") << 0.0 << u"0.0"_s;
        QTest::newRow("half") << 0.5 << u"0.5"_s;
        QTest::newRow("decimals as typed") << 65000.5 << u"65000.5"_s;
        QTest::newRow("shortest, not the binary value") << 123.45 << u"123.45"_s;
        QTest::newRow("all digits a double needs") << 0.1 + 0.2 << u"0.30000000000000004"_s;
        QTest::newRow("0.000123") << 0.000123 << u"0.000123"_s;
        QTest::newRow("0.000001, the smallest without exponent") << 0.000001 << u"0.000001"_s;
        QTest::newRow("0.00000012 through 12 decimals") << 0.00000012 << u"0.00000012"_s;
        QTest::newRow("1e-7 through 12 decimals") << 1e-7 << u"0.0000001"_s;
        QTest::newRow("rounded at the 12th decimal") << 0.0000001234567 << u"0.000000123457"_s;
        QTest::newRow("rounds up to the 12th decimal") << 6e-13 << u"0.000000000001"_s;
        // 4e-13 rounds to twelve zeros, which go together with the point, whereas an exact 0.0
        // further up keeps its .0.
        QTest::newRow("below 0.0000000000005 gives 0") << 4e-13 << u"0"_s;
        QTest::newRow("negative") << -2.5 << u"-2.5"_s;
        QTest::newRow("1e20, still without exponent") << 1e20 << u"100000000000000000000.0"_s;
        QTest::newRow("1e21 written out") << 1e21 << u"1000000000000000000000"_s;
    }

    void alertPriceText()
    {
        QFETCH(double, price);
        // Held for two checks. Zero and sizes under 0.000001 skip the second, since twelve
        // decimals may have rounded them: 6e-13 would read back as 1e-12.
        const QString text = vantorel::alertPriceText(price);
        QTEST(text, "expected");
        // The standard form reads back as the very same double.
        if (std::fabs(price) >= 0.000001 && std::fabs(price) < 1e21)
            QCOMPARE(text.toDouble(), price);
    }
};

QTEST_GUILESS_MAIN(PriceTextTest)
#include "test_price_text.moc"
