/*
 * Checks the percentile helper and the guidance built from it against values worked out by hand.
 * Qt Test runs nearestRank_data first and then calls nearestRank once for each row it added. The
 * last test passes two whole lists through thresholdGuidance, where sign handling, ranking and
 * rounding act together.
 */
#include <QTest>

#include "backend/threshold_guidance.h"

using namespace vantorel::standin;

// The two days' statistics of a threshold, worked out by hand on small lists.
class TestStandinThresholdGuidance final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void nearestRank_data()
    {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<double>("fraction");
        QTest::addColumn<double>("expected");
        QTest::newRow("median of five: rank 3") << QList<double>{4, 1, 3, 0.5, 2} << 0.5 << 2.0;
        QTest::newRow("p80 of five: rank 4") << QList<double>{4, 1, 3, 0.5, 2} << 0.8 << 3.0;
        // The rank is the fraction times the count, rounded up: 0.5 * 4 = 2 takes the second
        // smallest value, not the mean of the middle two.
        QTest::newRow("median of four: rank 2") << QList<double>{0.4, 0.1, 0.3, 0.2} << 0.5 << 0.2;
        QTest::newRow("p80 of four: rank 4") << QList<double>{0.4, 0.1, 0.3, 0.2} << 0.8 << 0.4;
        QTest::newRow("one value") << QList<double>{7} << 0.8 << 7.0;
        QTest::newRow("none") << QList<double>{} << 0.5 << 0.0;
    }
    void nearestRank()
    {
        QFETCH(QList<double>, values);
        QFETCH(double, fraction);
        QFETCH(double, expected);
        QCOMPARE(nearestRankPercentile(values, fraction), expected);
    }

    void sizesCountAndFourDecimals()
    {
        // Falls count by their size; 0.123456 is written 0.1235.
        const ThresholdGuidance guidance =
            thresholdGuidance({1, -3, 2, -0.5, 4}, {0.123456, -0.2, 0.3, -0.4, 0.05});
        // By size the first list sorts to 0.5, 1, 2, 3, 4, so rank 3 gives 2 and rank 4 gives 3.
        QCOMPARE(guidance.samples, 5);
        QCOMPARE(guidance.priceMedianPct, 2.0);
        QCOMPARE(guidance.priceP80Pct, 3.0);
        QCOMPARE(guidance.oiMedianPct, 0.2);
        QCOMPARE(guidance.oiP80Pct, 0.3);
        QCOMPARE(thresholdGuidance({0.123456}, {-0.98765}).priceMedianPct, 0.1235);
        QCOMPARE(thresholdGuidance({0.123456}, {-0.98765}).oiP80Pct, 0.9877);
    }
};

QTEST_GUILESS_MAIN(TestStandinThresholdGuidance)
#include "test_standin_threshold_guidance.moc"
