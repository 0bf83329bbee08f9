/*
 * Checks range minimum and maximum queries over a series of doubles against a plain scan, then how
 * a cache shares the indexes behind them. Series come from seeded generators or hand-made rows, go
 * into an index, and the answers are compared by value and by position. The cache tests pass
 * shared buffers and read builds() and size() between steps, so the order of their calls is part
 * of what they verify. NaN and infinite values count as gaps, and a tie goes to the earliest
 * index.
 */
#include <QTest>

#include <cmath>
#include <limits>
#include <random>

#include "chart/base/series_extremes.h"
#include "chart/base/series_extremes_cache.h"
#include "series_generator.h"

using namespace vantorel;
using namespace Qt::StringLiterals;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The plain scan the tree must agree with.
RangeExtremes scanned(const std::vector<double> &values, IndexRange range)
{
    RangeExtremes result;
    // Clamping both ends lets ranges reach past the series: with 100 values, [-30, 500] scans 0 to
    // 99. An empty, reversed or wholly outside range leaves the start above last, so the loop
    // never runs.
    const int last = std::min(range.last, static_cast<int>(values.size()) - 1);
    for (int i = std::max(range.first, 0); i <= last; ++i) {
        const double v = values[static_cast<std::size_t>(i)];
        if (!std::isfinite(v))
            continue;
        // The first finite value fills both the minimum and the maximum, which is why any is set
        // only after both tests. The strict comparisons keep the earliest index on a tie.
        if (!result.any || v < result.min) {
            result.min = v;
            result.minIndex = i;
        }
        if (!result.any || v > result.max) {
            result.max = v;
            result.maxIndex = i;
        }
        result.any = true;
    }
    return result;
}

QString describe(const RangeExtremes &e)
{
    if (!e.any)
        return u"none"_s;
    return u"min %1 at %2, max %3 at %4"_s.arg(e.min).arg(e.minIndex).arg(e.max).arg(e.maxIndex);
}

// Exact == on the doubles fits because both sides report an element of the same series, not a
// computed value, and gaps are never reported. If neither side found a value, min and max are
// ignored but all four indexes must be -1.
bool same(const RangeExtremes &a, const RangeExtremes &b)
{
    if (a.any != b.any)
        return false;
    if (!a.any)
        return a.minIndex == -1 && a.maxIndex == -1 && b.minIndex == -1 && b.maxIndex == -1;
    return a.min == b.min && a.minIndex == b.minIndex && a.max == b.max && a.maxIndex == b.maxIndex;
}

std::vector<double> filled(int count, double v)
{
    return std::vector<double>(static_cast<std::size_t>(count), v);
}

} // namespace

// Range min/max over blocks of 16 and a tree over the blocks, checked against a plain scan;
// the cache builds one index per buffer.
class SeriesExtremesTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void matchesAScan_data()
    {
        QTest::addColumn<quint64>("seed");
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("gapChance");
        QTest::addColumn<int>("longestGap");
        QTest::addColumn<bool>("fewLevels");
        QTest::newRow("1k walk with NaN runs") << quint64(1) << 1000 << 0.02 << 40 << false;
        QTest::newRow("1k on five levels: ties everywhere") << quint64(2) << 1000 << 0.05 << 20 << true;
        QTest::newRow("100k walk with long NaN runs") << quint64(3) << 100000 << 0.001 << 300 << false;
        QTest::newRow("100k on five levels") << quint64(4) << 100000 << 0.01 << 50 << true;
        QTest::newRow("37 values: a partial last block") << quint64(5) << 37 << 0.1 << 5 << true;
        QTest::newRow("exactly two blocks") << quint64(6) << 32 << 0.1 << 5 << false;
        QTest::newRow("mostly gaps") << quint64(7) << 5000 << 0.5 << 100 << true;
    }

    void matchesAScan()
    {
        QFETCH(quint64, seed);
        QFETCH(int, count);
        QFETCH(double, gapChance);
        QFETCH(int, longestGap);
        QFETCH(bool, fewLevels);
        const std::vector<double> values = test::generatedSeries(seed, {count, gapChance, longestGap, fewLevels});
        const SeriesExtremes extremes(values);
        std::mt19937_64 random(seed * 31 + 1);
        std::uniform_int_distribution<int> index(-20, count + 20);
        std::uniform_int_distribution<int> shortLength(0, 80);
        // QVERIFY2 leaves only the lambda: the loops stop on the first failure themselves.
        const auto check = [&](IndexRange range) {
            // Once a range has failed, the remaining calls return here, so only the first bad
            // range is reported.
            if (QTest::currentTestFailed())
                return;
            const RangeExtremes got = extremes.query(range);
            const RangeExtremes want = scanned(values, range);
            QVERIFY2(same(got, want), qPrintable(u"[%1, %2]: %3, want %4"_s.arg(range.first).arg(range.last)
                                                     .arg(describe(got), describe(want))));
        };
        // Odd rounds take ranges of 1 to 81 values, even rounds draw both ends freely. Sorting a
        // and b keeps reversed ranges out; structuralEdges() covers those.
        for (int q = 0; q < 600; ++q) {
            const int a = index(random);
            const int b = q % 2 ? a + shortLength(random) : index(random);
            check({std::min(a, b), std::max(a, b)});
        }
        // Every range that starts or ends on a block edge, at a few lengths.
        const int block = SeriesExtremes::kBlockSize;
        // The edge may equal count, as with 32 values, where a range starting there lies past the
        // end. For edge 16 and length 17 the three ranges are [16, 32], [-1, 15] and [0, 16].
        for (int edge = 0; edge <= count; edge += block) {
            for (const int length : {1, 15, 16, 17, 33, 400}) {
                check({edge, edge + length - 1});
                check({edge - length, edge - 1});
                check({edge - length + 1, edge});
            }
        }
        check({0, count - 1});
    }

    void structuralEdges_data()
    {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<bool>("any");
        QTest::addColumn<int>("minIndex");
        QTest::addColumn<int>("maxIndex");

        // Each value equals its index, so over a gap-free range the minimum sits at the first
        // position and the maximum at the last.
        QList<double> ramp;
        for (int i = 0; i < 100; ++i)
            ramp.append(i);
        QTest::newRow("one element") << QList<double>{7} << 0 << 0 << true << 0 << 0;
        QTest::newRow("one element inside a long series") << ramp << 40 << 40 << true << 40 << 40;
        QTest::newRow("starts on a block edge") << ramp << 16 << 50 << true << 16 << 50;
        QTest::newRow("ends on a block edge") << ramp << 5 << 47 << true << 5 << 47;
        // 16 to 63 is three whole blocks with nothing over; the next row, 15 to 64, adds a single
        // value on either side.
        QTest::newRow("exactly whole blocks") << ramp << 16 << 63 << true << 16 << 63;
        QTest::newRow("one value past a block") << ramp << 15 << 64 << true << 15 << 64;
        QTest::newRow("clamped to the series") << ramp << -30 << 500 << true << 0 << 99;
        QTest::newRow("empty range") << ramp << 0 << -1 << false << -1 << -1;
        QTest::newRow("reversed range") << ramp << 60 << 20 << false << -1 << -1;
        QTest::newRow("entirely after the series") << ramp << 100 << 120 << false << -1 << -1;

        // The gap from 10 to 40 swallows the whole block 16 to 31 and parts of both neighbours, so
        // one block has no minimum or maximum to offer.
        QList<double> gapAcrossEdge = ramp;
        for (int i = 10; i <= 40; ++i)
            gapAcrossEdge[i] = kNaN;
        QTest::newRow("inside a gap across block edges") << gapAcrossEdge << 12 << 38 << false << -1 << -1;
        QTest::newRow("a gap across block edges, one value after it")
            << gapAcrossEdge << 12 << 41 << true << 41 << 41;
        QTest::newRow("a gap across block edges, values on both sides")
            << gapAcrossEdge << 9 << 60 << true << 9 << 60;
        QTest::newRow("all NaN") << QList<double>(70, kNaN) << 0 << 69 << false << -1 << -1;
        // If infinities counted, index 30 would win the maximum and 31 the minimum; instead the
        // range ends 20 and 80 do.
        QList<double> infinities = ramp;
        infinities[30] = kInf;
        infinities[31] = -kInf;
        QTest::newRow("infinities are gaps") << infinities << 20 << 80 << true << 20 << 80;

        QTest::newRow("ties keep the first index") << QList<double>(200, 3.0) << 0 << 199 << true << 0 << 0;
        // 21 lies inside the block 16 to 31, so the answer must come from that partial block, not
        // from the whole block starting at 32.
        QTest::newRow("ties keep the first index from a block's middle")
            << QList<double>(200, 3.0) << 21 << 150 << true << 21 << 21;
        // The 1s sit at 40 and 250, the 9s at 70, 170 and 290. For 3 to 295 the whole blocks cover
        // 16 to 287, so 290 falls in the remainder and must not displace the equal 9 at 70.
        QList<double> ties(300, 5.0);
        ties[40] = 1;
        ties[250] = 1;
        ties[70] = 9;
        ties[290] = 9;
        ties[170] = 9;
        QTest::newRow("tree and tail tie: the tree's earlier index") << ties << 3 << 295 << true << 40 << 70;
        // Starting at 71 leaves out 40 and 70: the only 1 left is at 250, and the 9 at 170 must
        // win over the one at 290.
        QTest::newRow("tie between tree nodes far apart") << ties << 71 << 299 << true << 250 << 170;
    }

    void structuralEdges()
    {
        QFETCH(QList<double>, values);
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(bool, any);
        QFETCH(int, minIndex);
        QFETCH(int, maxIndex);
        const std::vector<double> series(values.begin(), values.end());
        const RangeExtremes got = SeriesExtremes(series).query({first, last});
        QCOMPARE(got.any, any);
        QCOMPARE(got.minIndex, minIndex);
        QCOMPARE(got.maxIndex, maxIndex);
        if (any) {
            QCOMPARE(got.min, series[static_cast<std::size_t>(minIndex)]);
            QCOMPARE(got.max, series[static_cast<std::size_t>(maxIndex)]);
        }
        QVERIFY(same(got, scanned(series, {first, last})));
    }

    // An index continued from the previous buffer's answers every range as a fresh one does,
    // whatever changed: the newest values, values before them, the length, gaps at the change.
    void continuedIndexMatchesAFreshOne_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("changedFrom"); // first value that differs; count: none
        QTest::addColumn<int>("nextCount");
        QTest::addColumn<bool>("gapAtChange");
        QTest::newRow("newest replaced, one appended") << 1000 << 999 << 1001 << false;
        QTest::newRow("nothing changed, one appended") << 1000 << 1000 << 1001 << false;
        // 992 is 62 times 16, so the change opens a block; 991 in the next row is the last value
        // of the block before.
        QTest::newRow("change on a block edge") << 1000 << 992 << 1000 << false;
        QTest::newRow("change just before a block edge") << 1000 << 991 << 1003 << false;
        QTest::newRow("a lagging line: 27 from the end") << 1000 << 973 << 1001 << false;
        QTest::newRow("gaps where it changed") << 1000 << 960 << 1010 << true;
        QTest::newRow("everything changed") << 1000 << 0 << 1000 << false;
        QTest::newRow("shorter than before") << 1000 << 1000 << 950 << false;
        QTest::newRow("grows past a new block") << 15 << 14 << 17 << false;
        QTest::newRow("from empty") << 0 << 0 << 40 << false;
        QTest::newRow("to empty") << 40 << 0 << 0 << false;
    }
    void continuedIndexMatchesAFreshOne()
    {
        QFETCH(int, count);
        QFETCH(int, changedFrom);
        QFETCH(int, nextCount);
        QFETCH(bool, gapAtChange);
        const std::vector<double> before = test::generatedSeries(21, {count, 0.02, 20, true});
        std::vector<double> after = test::generatedSeries(22, {nextCount, 0.02, 20, true});
        // after starts as a series from another seed and takes over the old values as its prefix.
        // The smallest of the three counts keeps the copy inside both vectors: for 1000, 1000 and
        // 950 it copies 950.
        std::copy_n(before.begin(), std::min({changedFrom, count, nextCount}), after.begin());
        if (gapAtChange) {
            for (int i = changedFrom; i < std::min(nextCount, changedFrom + 20); ++i)
                after[static_cast<std::size_t>(i)] = kNaN;
        }
        const SeriesExtremes previous(before);
        // The constructor gets the new values and the old index but not changedFrom, so a part
        // wrongly carried over would show up as a difference from fresh.
        const SeriesExtremes continued(after, previous);
        const SeriesExtremes fresh(after);
        // 7 shares no factor with 16, so in the long series the starts fall on every offset within
        // a block. The length 2000 reaches past the end in every row.
        for (int first = -1; first <= nextCount; first += 7) {
            for (const int length : {1, 16, 17, 40, 300, 2000}) {
                const IndexRange range{first, first + length - 1};
                QVERIFY2(same(continued.query(range), fresh.query(range)),
                         qPrintable(u"[%1, %2]: %3, want %4"_s.arg(range.first).arg(range.last)
                                        .arg(describe(continued.query(range)), describe(fresh.query(range)))));
            }
        }
    }

    // The cache continues an indexed buffer into its successor (one build, right answers) and
    // leaves alone what it has not indexed.
    void cacheContinuesAnIndexedBuffer()
    {
        // Every range through the index.
        SeriesExtremesCache cache(SeriesExtremesCache::kDefaultBound, 0);
        std::vector<double> values = test::generatedSeries(31, {5000, 0.01, 30, false});
        const SeriesBuffer before = makeSeries(std::vector<double>(values));
        values.back() += 1;
        values.push_back(values.back() + 2);
        const SeriesBuffer after = makeSeries(std::vector<double>(values));
        const SeriesBuffer unrelated = makeSeries(std::vector<double>(values));

        // before has no index yet, so there is nothing to continue and nothing is built.
        cache.continueFrom(after, before);
        QCOMPARE(cache.builds(), 0);
        cache.query(before, {0, 10});
        cache.continueFrom(after, before);
        QCOMPARE(cache.builds(), 2);
        cache.continueFrom(after, before);
        QCOMPARE(cache.builds(), 2);
        // The range takes in 4999 and 5000, where after parts from before, and the continued index
        // must answer it without a third build.
        QVERIFY(same(cache.query(after, {4000, 5000}), scanned(values, {4000, 5000})));
        QVERIFY(same(cache.query(after, {0, 5000}), scanned(values, {0, 5000})));
        QCOMPARE(cache.builds(), 2);
        cache.continueFrom(unrelated, nullptr);
        cache.continueFrom(nullptr, before);
        QCOMPARE(cache.builds(), 2);
    }

    // Short ranges of a buffer not yet indexed are read as they stand, with the index's answers;
    // a long range builds the index, which then answers the short ones too.
    void cacheReadsShortRangesWithoutAnIndex()
    {
        SeriesExtremesCache cache(SeriesExtremesCache::kDefaultBound, 300);
        const std::vector<double> values = test::generatedSeries(17, {5000, 0.01, 30, true});
        const SeriesBuffer buffer = makeSeries(std::vector<double>(values));
        const SeriesExtremes indexed{std::span<const double>(values)};
        // The first range holds 299 values, one fewer than the 300 given to the cache. [4800,
        // 5200] spans 401 positions but only 200 lie in the series, and it is still expected to
        // count as short. [40, 39] is empty.
        const std::vector<IndexRange> shortRanges{{0, 298}, {-20, 150}, {4800, 5200}, {1234, 1234}, {40, 39}};
        for (const IndexRange range : shortRanges) {
            QVERIFY2(same(cache.query(buffer, range), indexed.query(range)),
                     qPrintable(QStringLiteral("%1..%2").arg(range.first).arg(range.last)));
        }
        QCOMPARE(cache.builds(), 0);
        QCOMPARE(cache.size(), 0);
        QVERIFY(same(cache.query(buffer, {0, 4999}), indexed.query({0, 4999})));
        QCOMPARE(cache.builds(), 1);
        for (const IndexRange range : shortRanges)
            QVERIFY(same(cache.query(buffer, range), indexed.query(range)));
        QCOMPARE(cache.builds(), 1);
    }

    // Many queries over one buffer index it once; another buffer with the same values is
    // another identity and another build.
    void cacheBuildsOncePerBuffer()
    {
        // Every range through the index.
        SeriesExtremesCache cache(SeriesExtremesCache::kDefaultBound, 0);
        const SeriesBuffer a = makeSeries(test::generatedSeries(11, {5000, 0.01, 30, false}));
        const SeriesBuffer b = makeSeries(std::vector<double>(*a));
        // The queries alternate between a and b, so a cache that remembered only the latest buffer
        // would rebuild each time; here 200 queries must cost two builds. The last window runs
        // past the end, from 4950 to 5349.
        for (int first = 0; first < 5000; first += 50) {
            QVERIFY(same(cache.query(a, {first, first + 399}), scanned(*a, {first, first + 399})));
            QVERIFY(same(cache.query(b, {first, first + 399}), scanned(*b, {first, first + 399})));
        }
        QCOMPARE(cache.builds(), 2);
        QCOMPARE(cache.size(), 2);
        QVERIFY(!cache.query(SeriesBuffer(), {0, 10}).any);
        QCOMPARE(cache.builds(), 2);
    }

    // A released buffer's entry goes; a new buffer, even at a reused address, gets its own index.
    void cacheDropsReleasedBuffers()
    {
        // Every range through the index.
        SeriesExtremesCache cache(SeriesExtremesCache::kDefaultBound, 0);
        SeriesBuffer old = makeSeries(filled(64, 1.0));
        const SeriesBuffer kept = makeSeries(filled(64, 2.0));
        cache.query(old, {0, 63});
        cache.query(kept, {0, 63});
        QCOMPARE(cache.size(), 2);
        // This drops the only handle the test holds, so the buffer is released only if the cache
        // does not keep it alive itself.
        old.reset();
        // Same length as old and possibly the same address: an entry matched by address alone
        // could answer 1.0 here instead of 5.0.
        const SeriesBuffer fresh = makeSeries(filled(64, 5.0));
        const RangeExtremes got = cache.query(fresh, {0, 63});
        QCOMPARE(got.max, 5.0);
        QCOMPARE(cache.builds(), 3);
        QCOMPARE(cache.size(), 2);
    }

    // Past the bound the least recently queried buffer goes and is built again when asked.
    void cacheKeepsItsBound()
    {
        // Every range through the index.
        SeriesExtremesCache cache(SeriesExtremesCache::kDefaultBound, 0);
        std::vector<SeriesBuffer> buffers;
        // One buffer more than the bound, each filled with its own number so that an answer tells
        // which buffer it came from.
        for (int i = 0; i <= SeriesExtremesCache::kDefaultBound; ++i)
            buffers.push_back(makeSeries(filled(40, i)));
        for (int i = 0; i < SeriesExtremesCache::kDefaultBound; ++i)
            cache.query(buffers[static_cast<std::size_t>(i)], {0, 39});
        // Querying buffer 0 again makes buffer 1 the least recently queried, so the next query
        // pushes out 1 and not 0.
        cache.query(buffers[0], {0, 39});
        cache.query(buffers.back(), {0, 39});
        QCOMPARE(cache.size(), SeriesExtremesCache::kDefaultBound);
        QCOMPARE(cache.builds(), SeriesExtremesCache::kDefaultBound + 1);
        // Buffer 0 is still indexed and adds no build; buffer 1 was dropped and costs one more.
        cache.query(buffers[0], {0, 39});
        QCOMPARE(cache.builds(), SeriesExtremesCache::kDefaultBound + 1);
        QCOMPARE(cache.query(buffers[1], {0, 39}).max, 1.0);
        QCOMPARE(cache.builds(), SeriesExtremesCache::kDefaultBound + 2);
    }
};

QTEST_GUILESS_MAIN(SeriesExtremesTest)
#include "test_series_extremes.moc"
