/*
 * Checks how many decimals the alert price field shows and how far one press of its buttons moves
 * the price, both derived from the coin's current price. One table covers magnitudes from 65000
 * down to 1e-9, with neighbouring doubles around the powers of ten, and the prices that give no
 * magnitude. A second table formats a typed price that differs from the current one.
 */
#include <limits>
#include <optional>

#include <QTest>

#include "alerts/alert_price_step.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

using OptionalPrice = std::optional<double>;
// Lets QtTest carry an optional price in a column, so "no price" is a value of its own and not a
// special number.
Q_DECLARE_METATYPE(OptionalPrice)

// The decimals and the button step of the alert price field, also at the powers of ten where
// log10 of a double rounds the wrong way.
class TestAlertPriceStep final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decimalsAndStep_data()
    {
        QTest::addColumn<OptionalPrice>("current");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("step");
        QTest::addColumn<QString>("field"); // formatAlertPriceInput of the current price itself

        // The usable prices follow one pattern. With e as the power of ten at or below the price,
        // the step is 10^(e-3) and the decimals are 4-e, held between 2 and 10. For 0.25, e is -1:
        // step 0.0001 and 5 decimals. For 65000, e is 4: step 10 and 2 decimals.
        QTest::newRow("1000") << OptionalPrice(1000) << 2 << 1.0 << u"1000.00"_s;
        // The largest double below 1000 still prints as 1000.00, yet it belongs to the decade
        // below and steps by 0.1. Rounding the logarithm up to 3 would give 1.
        QTest::newRow("just below 1000") << OptionalPrice(std::nextafter(1000.0, 0.0)) << 2 << 0.1 << u"1000.00"_s;
        QTest::newRow("1") << OptionalPrice(1) << 4 << 0.001 << u"1.0000"_s;
        QTest::newRow("just below 1") << OptionalPrice(std::nextafter(1.0, 0.0)) << 5 << 0.0001 << u"1.00000"_s;
        QTest::newRow("0.001") << OptionalPrice(0.001) << 7 << 0.000001 << u"0.0010000"_s;
        QTest::newRow("just above 0.001") << OptionalPrice(std::nextafter(0.001, 1.0)) << 7 << 0.000001
                                          << u"0.0010000"_s;
        QTest::newRow("65000") << OptionalPrice(65000) << 2 << 10.0 << u"65000.00"_s;
        QTest::newRow("3000") << OptionalPrice(3000) << 2 << 1.0 << u"3000.00"_s;
        QTest::newRow("1.5") << OptionalPrice(1.5) << 4 << 0.001 << u"1.5000"_s;
        QTest::newRow("0.25") << OptionalPrice(0.25) << 5 << 0.0001 << u"0.25000"_s;
        QTest::newRow("0.0000123") << OptionalPrice(0.0000123) << 9 << 0.00000001 << u"0.000012300"_s;
        QTest::newRow("decimals held at 10") << OptionalPrice(1e-9) << 10 << 1e-12 << u"0.0000000010"_s;
        // A missing, zero, negative or NaN price has no usable logarithm and falls back to 2
        // decimals and a step of 0.001.
        QTest::newRow("no price") << OptionalPrice() << 2 << 0.001 << QString();
        QTest::newRow("zero") << OptionalPrice(0) << 2 << 0.001 << u"0.00"_s;
        QTest::newRow("negative") << OptionalPrice(-5) << 2 << 0.001 << u"-5.00"_s;
        QTest::newRow("not a number") << OptionalPrice(std::numeric_limits<double>::quiet_NaN()) << 2 << 0.001
                                      << QString();
    }

    void decimalsAndStep()
    {
        QFETCH(OptionalPrice, current);
        QFETCH(int, decimals);
        QFETCH(double, step);
        QFETCH(QString, field);
        QCOMPARE(alertPriceDecimals(current), decimals);
        // Exact: a step one ulp off would leave a residue in every stepped price.
        QVERIFY2(priceStep(current) == step, qPrintable(QString::number(priceStep(current), 'g', 17)));
        // Missing and NaN prices cannot be formatted, so their rows leave the field text null and
        // it is not compared.
        if (current && std::isfinite(*current))
            QCOMPARE(formatAlertPriceInput(*current, current), field);
    }

    // A price typed on a coin is written with the coin's decimals, not its own.
    void fieldTakesTheCoinsDecimals_data()
    {
        QTest::addColumn<double>("price");
        QTest::addColumn<OptionalPrice>("current");
        QTest::addColumn<QString>("field");

        QTest::newRow("rounded to the coin") << 70000.456 << OptionalPrice(65000) << u"70000.46"_s;
        QTest::newRow("padded to the coin") << 0.3 << OptionalPrice(0.25) << u"0.30000"_s;
        // By its own size 1.23456 would get 4 decimals and read 1.2346. Without a current price
        // the fallback of 2 applies, giving 1.23.
        QTest::newRow("no current price") << 1.23456 << OptionalPrice() << u"1.23"_s;
    }

    void fieldTakesTheCoinsDecimals()
    {
        QFETCH(double, price);
        QFETCH(OptionalPrice, current);
        QFETCH(QString, field);
        QCOMPARE(formatAlertPriceInput(price, current), field);
    }
};

QTEST_GUILESS_MAIN(TestAlertPriceStep)
#include "test_alert_price_step.moc"
