/*
 * Exercises a cache that stores computed indicator results under string keys, together with the
 * candle columns and overlays built on top of it. A read names a key and a compute function, and
 * the function runs only when no value of the requested type is stored. Overlays read their input
 * series through the same cache, and those series read the parsed columns, so one overlay call can
 * store several keys. Results hold for one candle list: binding another list, or clearing, drops
 * them. Shared pointers handed out earlier remain valid after that.
 */
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include "chart/indicators/candle_columns.h"
#include "chart/indicators/indicator_result_cache.h"
#include "chart/indicators/input_series.h"
#include "chart/indicators/overlay_indicators.h"
#include "chart/indicators/price_overlay_cache.h"
#include "indicator_lines.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using namespace indicator_lines;

Q_DECLARE_METATYPE(CandleField)

namespace {
// The other prices follow from the close: a close of 4 gives open 3, high 6 and low 2. The
// expected values of the input series tests rely on these offsets.
QJsonObject candle(qint64 openTime, double close)
{
    return QJsonObject{{u"open_time_ms"_s, openTime}, {u"open"_s, close - 1}, {u"high"_s, close + 2},
                       {u"low"_s, close - 2},         {u"close"_s, close},    {u"volume"_s, 10}};
}

// Closes 20, 21, 22, 23, then one lower each candle: a down count 1 to 14 from index 4.
QList<QJsonObject> fallingCandles()
{
    QList<QJsonObject> rows;
    for (int i = 0; i < 4; ++i)
        rows.append(candle(i * 60000, 20 + i));
    // Each close from here on is below the one four candles earlier: 19 against 20, 18 against 21,
    // 17 against 22, 16 against 23, and after that always 4 lower. This is what keeps the down
    // count running to the last row, where the close is 6.
    for (int j = 4; j < 18; ++j)
        rows.append(candle(j * 60000, 23 - j));
    return rows;
}

// Counts how often the cache asked for a value.
struct CountingCompute
{
    // A pointer, so that the tally stays in the test's own variable even if the functor is copied,
    // and so that operator() can be const.
    int *calls;
    double value;
    double operator()() const
    {
        ++*calls;
        return value;
    }
};
} // namespace

// The result cache, the candle columns it reads and the overlays it keeps.
class TestIndicatorCache final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void computedOncePerKey()
    {
        IndicatorResultCache cache;
        int maCalls = 0;
        int emaCalls = 0;
        const auto first = cache.cachedIndicator<double>(u"ma"_s, CountingCompute{&maCalls, 1.5});
        // The compute would return 9 here, so reading 1.5 below shows that it was not run.
        const auto again = cache.cachedIndicator<double>(u"ma"_s, CountingCompute{&maCalls, 9});
        const auto other = cache.cachedIndicator<double>(u"ema"_s, CountingCompute{&emaCalls, 2.5});
        QCOMPARE(maCalls, 1);
        QCOMPARE(emaCalls, 1);
        // Compares addresses, not numbers: a hit has to return the very object stored first.
        QCOMPARE(again.get(), first.get());
        QCOMPARE(*again, 1.5);
        QCOMPARE(*other, 2.5);
        QCOMPARE(cache.size(), 2);
    }

    void bindSource_data()
    {
        QTest::addColumn<bool>("sameList");
        QTest::addColumn<int>("calls");
        QTest::newRow("same candle list keeps the results") << true << 1;
        QTest::newRow("another candle list clears them") << false << 2;
    }

    // The cache tells candle lists apart by address. Both lists here have equal contents, yet
    // binding the second one must still clear the results.
    void bindSource()
    {
        QFETCH(bool, sameList);
        QFETCH(int, calls);
        const QList<QJsonObject> firstList{candle(0, 1)};
        const QList<QJsonObject> secondList{candle(0, 1)};
        IndicatorResultCache cache;
        int counted = 0;
        // A new cache has no source, so the first bind counts as a change and returns true.
        QVERIFY(cache.bindSource(&firstList));
        const auto held = cache.cachedIndicator<double>(u"boll"_s, CountingCompute{&counted, 1});
        QCOMPARE(cache.bindSource(sameList ? &firstList : &secondList), !sameList);
        QCOMPARE(cache.contains(u"boll"_s), sameList);
        // Runs the compute only if the bind above cleared the key, bringing the count to 2 for
        // another list and leaving it at 1 for the same one.
        cache.cachedIndicator<double>(u"boll"_s, CountingCompute{&counted, 2});
        QCOMPARE(counted, calls);
        // a value handed out before the clear stays readable
        QCOMPARE(*held, 1.0);
        QCOMPARE(cache.source(), sameList ? &firstList : &secondList);
    }

    void removeAndClear()
    {
        IndicatorResultCache cache;
        int calls = 0;
        cache.cachedIndicator<double>(u"large-trades"_s, CountingCompute{&calls, 1});
        cache.cachedIndicator<double>(u"liquidations"_s, CountingCompute{&calls, 1});
        cache.remove(u"large-trades"_s);
        QVERIFY(!cache.contains(u"large-trades"_s));
        QVERIFY(cache.contains(u"liquidations"_s));
        // The third call: two for the first reads and one more because the key was removed. The
        // other key is not affected.
        cache.cachedIndicator<double>(u"large-trades"_s, CountingCompute{&calls, 1});
        QCOMPARE(calls, 3);
        cache.clear();
        QCOMPARE(cache.size(), 0);
        // Removing a key that is not there must do nothing, even on an empty cache.
        cache.remove(u"absent"_s);
    }

    // A compute that reads another key stores that key too.
    void nestedCompute()
    {
        const QList<QJsonObject> rows{candle(0, 4), candle(60000, 6)};
        IndicatorResultCache cache;
        bool nestedStoredFirst = false;
        // The compute calls back into the same cache, so new entries are added while the outer
        // read is still in progress. cachedIndicator must therefore not hold on to a position in
        // its storage across the compute call.
        const auto sum = cache.cachedIndicator<double>(u"sum"_s, [&] {
            const auto closes = inputSeries(cache, rows, CandleField::Close);
            // the inner entry is in before the outer one
            nestedStoredFirst = cache.contains(u"input-close"_s) && !cache.contains(u"sum"_s);
            return (*closes)[0] + (*closes)[1];
        });
        QVERIFY(nestedStoredFirst);
        QCOMPARE(*sum, 10.0);
        QVERIFY(cache.contains(u"input-close"_s));
        // Reading the closes goes through the parsed columns, which are stored under their own key
        // so that other fields can reuse them. Only the requested field gets an input list.
        QVERIFY(cache.contains(u"candle-columns"_s));
        QVERIFY(!cache.contains(u"input-high"_s));
    }

    // Reading a key under the wrong type computes afresh instead of reinterpreting the value.
    void otherTypeIsNotReinterpreted()
    {
        IndicatorResultCache cache;
        cache.cachedIndicator<double>(u"td"_s, [] { return 3.0; });
        // The key already holds a double. The stored type must be checked before it is used,
        // otherwise a double would be read as a struct of two lists.
        const auto counts = cache.cachedIndicator<TdSetupCounts>(u"td"_s, [] { return TdSetupCounts{{1}, {0}}; });
        QCOMPARE(counts->buyCounts, Counts{1});
    }

    // Fields may arrive as numbers or as text, with blanks around it or an exponent. Whatever
    // cannot be read, including null and an absent key, becomes 0.
    void candleFields_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<CandleField>("field");
        QTest::addColumn<double>("expected");
        QTest::newRow("number") << u"close"_s << QJsonValue(42.5) << CandleField::Close << 42.5;
        QTest::newRow("numeric text") << u"close"_s << QJsonValue(u"42.5"_s) << CandleField::Close << 42.5;
        QTest::newRow("text with blanks") << u"high"_s << QJsonValue(u" 7.25 "_s) << CandleField::High << 7.25;
        QTest::newRow("exponent text") << u"volume"_s << QJsonValue(u"1.5e3"_s) << CandleField::Volume << 1500.0;
        QTest::newRow("not numeric") << u"close"_s << QJsonValue(u"abc"_s) << CandleField::Close << 0.0;
        QTest::newRow("null") << u"open"_s << QJsonValue(QJsonValue::Null) << CandleField::Open << 0.0;
        QTest::newRow("missing") << u"other"_s << QJsonValue(1) << CandleField::Low << 0.0;
        QTest::newRow("missing volume") << u"other"_s << QJsonValue(1) << CandleField::Volume << 0.0;
    }

    void candleFields()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QFETCH(CandleField, field);
        QFETCH(double, expected);
        const CandleColumns columns = readCandleColumns({QJsonObject{{key, value}}});
        // A row with a missing or unreadable field still takes its place in the column, so an
        // index means the same candle in every column.
        QCOMPARE(columns.size(), std::size_t(1));
        QCOMPARE(columns.column(field).at(0), expected);
    }

    void candleInterval_data()
    {
        QTest::addColumn<QJsonArray>("openTimes");
        QTest::addColumn<qint64>("interval");
        QTest::newRow("no candles") << QJsonArray{} << qint64(0);
        QTest::newRow("one candle") << QJsonArray{1000} << qint64(0);
        QTest::newRow("one minute") << QJsonArray{1000, 61000} << qint64(60000);
        // The gaps are 1,000 and 60,000 ms; the later one is expected, so an irregular start does
        // not matter. Fewer than two candles give 0.
        QTest::newRow("the last two count") << QJsonArray{0, 1000, 61000} << qint64(60000);
        QTest::newRow("times as text") << QJsonArray{u"1000"_s, u"61000"_s} << qint64(60000);
        // These times do not fit into 32 bits, so the row also guards against narrowing on the way
        // from JSON.
        QTest::newRow("epoch milliseconds") << QJsonArray{qint64(1709251500000), qint64(1709252400000)}
                                            << qint64(900000);
    }

    void candleInterval()
    {
        QFETCH(QJsonArray, openTimes);
        QFETCH(qint64, interval);
        QList<QJsonObject> rows;
        for (const QJsonValue &time : openTimes)
            rows.append(QJsonObject{{u"open_time_ms"_s, time}});
        // The cast gives both sides of QCOMPARE the same type, which it requires.
        QCOMPARE(qint64(candleIntervalMs(readCandleColumns(rows))), interval);
    }

    void inputSeriesPerField_data()
    {
        QTest::addColumn<CandleField>("field");
        QTest::addColumn<QString>("key");
        QTest::addColumn<Line>("expected");
        QTest::newRow("open") << CandleField::Open << u"input-open"_s << Line{3, 5};
        QTest::newRow("high") << CandleField::High << u"input-high"_s << Line{6, 8};
        QTest::newRow("low") << CandleField::Low << u"input-low"_s << Line{2, 4};
        QTest::newRow("close") << CandleField::Close << u"input-close"_s << Line{4, 6};
        QTest::newRow("volume") << CandleField::Volume << u"input-volume"_s << Line{10, 10};
    }

    void inputSeriesPerField()
    {
        QFETCH(CandleField, field);
        QFETCH(QString, key);
        QFETCH(Line, expected);
        const QList<QJsonObject> rows{candle(0, 4), candle(60000, 6)};
        // Without a bound source, entries are found by key alone and the rows are read only on a
        // miss. That is why the empty list below still returns the stored series, and why callers
        // must bind again when their candles change.
        IndicatorResultCache cache;
        const auto series = inputSeries(cache, rows, field);
        COMPARE_LINE(*series, expected);
        QVERIFY(cache.contains(key));
        // a second read is the stored list, not a new reading of the rows
        QCOMPARE(inputSeries(cache, QList<QJsonObject>{}, field).get(), series.get());
    }

    // Each overlay under its id, computed from the cached closes, highs and lows.
    void overlaysUnderTheirIds()
    {
        const QList<QJsonObject> rows = fallingCandles();
        IndicatorResultCache cache;
        // The cache keeps the list's address, so rows is declared before it and outlives it.
        cache.bindSource(&rows);
        const auto ma = cachedMaRibbon(cache, rows);
        const auto ema = cachedEmaRibbon(cache, rows);
        const auto bbi = cachedBbi(cache, rows);
        const auto boll = cachedBollinger(cache, rows);
        const auto sar = cachedParabolicSar(cache, rows);
        const auto dc = cachedDonchian(cache, rows);
        const auto kc = cachedKeltner(cache, rows);
        const auto ichimoku = cachedIchimoku(cache, rows);
        // The raw down count at index i is i - 3, so it reaches 9 at index 12 and 13 at index 16.
        // The counts 10 to 12 at indexes 13 to 15, and 14 at index 17, are blanked to 0.
        const auto td = cachedTdSetup(cache, rows);
        for (const QString &key : {u"ma"_s, u"ema"_s, u"bbi"_s, u"boll"_s, u"sar"_s, u"dc"_s, u"kc"_s, u"ichimoku"_s,
                                   u"td"_s, u"input-close"_s, u"input-high"_s, u"input-low"_s})
            QVERIFY2(cache.contains(key), qPrintable(key));
        // None of the overlays reads the opens, so no list is stored for them.
        QVERIFY(!cache.contains(u"input-open"_s));

        // A separate reading of the rows that bypasses the cache. Computing from it directly shows
        // that the cached overlays received the right columns in the right order.
        const CandleColumns columns = readCandleColumns(rows);
        COMPARE_LINE((*ma)[0], computeMaRibbon(columns.close)[0]);
        COMPARE_LINE((*ema)[0], computeEmaRibbon(columns.close)[0]);
        COMPARE_LINE(sar->values, computeParabolicSar(columns.high, columns.low, columns.close).values);
        COMPARE_LINE(dc->upper, computeDonchian(columns.high, columns.low).upper);
        COMPARE_LINE(kc->middle, computeKeltner(columns.high, columns.low, columns.close).middle);
        COMPARE_LINE(ichimoku->chikou, computeIchimoku(columns.high, columns.low, columns.close).chikou);
        // Each line has one entry per candle, including the early ones where the averaging window
        // is not yet full.
        QCOMPARE(bbi->size(), std::size_t(rows.size()));
        QCOMPARE(boll->middle.size(), std::size_t(rows.size()));
        // the cached counts are the shown ones: nothing at 10 to 12 and after 13
        QCOMPARE(td->buyCounts, (Counts{0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0, 13, 0}));
        // Parentheses give 18 zeros; braces would give a list of the two numbers 18 and 0. No
        // close is above the one four candles earlier, so the up count never starts.
        QCOMPARE(td->sellCounts, Counts(18, 0));
    }

    // A preset clears the cache: the next read computes a new value even for the same candles.
    void clearRecomputesOverlays()
    {
        const QList<QJsonObject> rows = fallingCandles();
        IndicatorResultCache cache;
        cache.bindSource(&rows);
        const auto before = cachedMaRibbon(cache, rows);
        QCOMPARE(cachedMaRibbon(cache, rows).get(), before.get());
        cache.clear();
        const auto after = cachedMaRibbon(cache, rows);
        // Comparing addresses is reliable here because before still holds the old result, so its
        // memory cannot be reused for the new one.
        QVERIFY(after.get() != before.get());
        COMPARE_LINE((*after)[0], (*before)[0]);
    }
};

// Needs no window system: the guiless main creates only a QCoreApplication.
QTEST_GUILESS_MAIN(TestIndicatorCache)
#include "test_indicator_cache.moc"
