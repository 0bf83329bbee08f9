/*
 * Checks the arithmetic between candle index, time, value and pixel without painting anything. The
 * inverses test chains the mappings, from time to index to pixel and back, and expects to arrive
 * where it began, inside the plot and beyond it. The other tables pin down single answers:
 * degenerate scales, the plot left after the reserved margins, extrapolation past the first and
 * last candle, and the nearest candle to a time. A last test compares the nearest-candle search
 * with a plain scan over generated times.
 */
#include <QTest>

#include <cmath>
#include <limits>

#include "chart/base/pane_geometry.h"
#include "chart/base/time_index_map.h"
#include "chart/base/time_scale.h"
#include "chart/base/value_scale.h"
#include "chart/base/view_transform.h"
#include "series_generator.h"

using namespace vantorel;

namespace {

// The tolerance is relative to the size of the numbers involved but not below 1e-9. For a content
// width of 256 * 1150 = 294400 px it allows about 0.0003 px, since doubles lose absolute precision
// as they grow.
bool closeTo(double a, double b, double scale)
{
    return std::abs(a - b) <= 1e-9 * std::max(1.0, std::abs(scale));
}

// The map takes shared ownership of a constant vector. The parameter is taken by value and moved
// in, so the caller's own vector stays usable.
TimeIndexMap mapOf(std::vector<double> times)
{
    return TimeIndexMap(std::make_shared<const std::vector<double>>(std::move(times)));
}

} // namespace

// The x and y mappings of a frame, the time <-> index map and the plot rectangle.
class ChartScalesTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // One table for the inverse properties of every mapping a pane uses.
    void inverses_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<double>("xMin");
        QTest::addColumn<double>("xMax");
        QTest::addColumn<double>("w");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<double>("tx");
        QTest::addColumn<double>("bottom");
        QTest::addColumn<double>("top");
        QTest::addColumn<double>("h");
        // The x range reaches 0.6 of an index beyond the first and last candle: 100 candles have
        // indices 0 .. 99 and the range -0.6 .. 99.6.
        QTest::newRow("100 candles fitted") << 100 << -0.6 << 99.6 << 500.0 << 1.0 << 0.0 << 60000.0 << 70000.0
                                            << 520.0;
        QTest::newRow("zoom 2 at the newest end") << 100 << -0.6 << 99.6 << 500.0 << 2.0 << -500.0 << 0.0 << 1.0
                                                  << 160.0;
        // The offset 1150 * (1 - 256) = -293250 puts the right end of the zoomed content at 294400
        // - 293250 = 1150, exactly the plot's right edge. The tiny values try the y mapping on a
        // very narrow range at the same time.
        QTest::newRow("100k candles, zoom 256 at the newest end")
            << 100000 << -0.6 << 99999.6 << 1150.0 << 256.0 << 1150.0 * (1 - 256) << 0.00001234 << 0.00001299
            << 520.0;
        QTest::newRow("one candle") << 1 << -0.6 << 0.6 << 300.0 << 1.0 << 0.0 << -5.0 << 5.0 << 100.0;
        QTest::newRow("MACD x range, symmetric values") << 40 << 0.0 << 39.0 << 700.0 << 3.0 << -650.0 << -2.5
                                                        << 2.5 << 220.0;
    }

    void inverses()
    {
        QFETCH(int, n);
        QFETCH(double, xMin);
        QFETCH(double, xMax);
        QFETCH(double, w);
        QFETCH(double, zoom);
        QFETCH(double, tx);
        QFETCH(double, bottom);
        QFETCH(double, top);
        QFETCH(double, h);
        const TimeScale time = TimeScale::fromTransform(xMin, xMax, w, ViewTransform::uniform(zoom, tx));
        QVERIFY(time.isValid());
        // Together with the next check this fixes the whole line: xMin lands on tx and xMax on w *
        // zoom + tx.
        QCOMPARE(time.toPixel(BarIndex(xMin)).value, tx);
        QVERIFY(closeTo(time.toPixel(BarIndex(xMax)).value, w * zoom + tx, w * zoom));
        const double spacing = time.barSpacing();
        // Includes indices 7 beyond either end, so the mapping must go on linearly there and not
        // clamp.
        for (const double i : {xMin - 7, xMin, 0.0, n / 2.0, n - 1.0, xMax, n + 7.0}) {
            const double x = time.toPixel(BarIndex(i)).value;
            QVERIFY2(closeTo(time.toIndex(PixelX(x)).value, i, n), qPrintable(QString::number(i)));
            QVERIFY(closeTo(time.toPixel(BarIndex(i + 1)).value - x, spacing, w * zoom));
        }
        for (const double x : {-w, 0.0, w / 3, w, 2 * w})
            QVERIFY(closeTo(time.toPixel(time.toIndex(PixelX(x))).value, x, w * zoom));

        // The visible range covers every candle whose x lies on the plot.
        const IndexRange visible = time.visibleRange(n);
        // Large tables are sampled in about 500 steps. With 100000 candles the stride is 200, and
        // at zoom 256 candle 99800 falls into the visible stretch. The check goes one way: the
        // range may hold more candles than the plot shows, but not fewer.
        for (int i = 0; i < n; i += std::max(1, n / 500)) {
            const double x = time.toPixel(BarIndex(i)).value;
            if (x >= 0 && x <= w)
                QVERIFY2(visible.contains(i), qPrintable(QString::number(i)));
        }

        // Pixel y grows downwards, so the top value maps to 0 and the bottom one to h.
        const ValueScale values(bottom, top, h);
        QVERIFY(values.isValid());
        QCOMPARE(values.toPixel(Price(top)).value, 0.0);
        QVERIFY(closeTo(values.toPixel(Price(bottom)).value, h, h));
        const double span = top - bottom;
        for (const double v : {bottom - span, bottom, bottom + span / 3, top, top + span}) {
            const double y = values.toPixel(Price(v)).value;
            QVERIFY(closeTo(values.toValue(PixelY(y)).value, v, span));
        }

        // Open times -> index -> pixel and back, inside and outside the candles.
        const std::vector<double> times = test::generatedOpenTimes(static_cast<std::uint64_t>(n), n);
        const TimeIndexMap map = mapOf(times);
        const double first = times.front();
        const double last = times.back();
        // Times are in milliseconds: three minutes before the first candle, a spot off any round
        // value in the middle, and a minute and a half after the last. With one candle first
        // equals last, and the map still has to find its way back.
        for (const double t : {first - 3 * 60000.0, first, (first + last) / 2 + 17, last, last + 90000.0}) {
            const double x = time.toPixel(BarIndex(map.timeToIndex(t))).value;
            const double back = map.indexToTime(time.toIndex(PixelX(x)).value);
            // Going through index and pixel costs some precision, so a hundredth of a millisecond
            // is allowed.
            QVERIFY2(std::abs(back - t) < 0.01, qPrintable(QString::number(back - t)));
        }
    }

    void invalidScales_data()
    {
        QTest::addColumn<TimeScale>("time");
        QTest::addColumn<ValueScale>("values");
        QTest::newRow("default") << TimeScale() << ValueScale();
        // The offset -3 is deliberately not zero, so returning tx can be told apart from returning
        // 0.
        QTest::newRow("zero width and zero height") << TimeScale(-0.6, 99.6, 0, 1, -3) << ValueScale(1, 2, 0);
        QTest::newRow("empty ranges") << TimeScale(5, 5, 300, 1, -3) << ValueScale(2, 2, 100);
        QTest::newRow("reversed ranges") << TimeScale(6, 5, 300, 1, -3) << ValueScale(3, 2, 100);
        QTest::newRow("zoom 0") << TimeScale(-0.6, 99.6, 300, 0, -3) << ValueScale(3, 2, -10);
    }

    // Degenerate scales answer fixed, finite positions instead of dividing by zero.
    void invalidScales()
    {
        QFETCH(TimeScale, time);
        QFETCH(ValueScale, values);
        QVERIFY(!time.isValid());
        QVERIFY(!values.isValid());
        // The fixed answers agree with the valid mapping, where xMin belongs to tx and the top
        // value to y = 0.
        QCOMPARE(time.toPixel(BarIndex(42)).value, time.tx());
        QCOMPARE(time.toIndex(PixelX(42)).value, time.xMin());
        QCOMPARE(time.barSpacing(), 0.0);
        QCOMPARE(values.toPixel(Price(42)).value, 0.0);
        QCOMPARE(values.toValue(PixelY(42)).value, values.top());
    }

    void plotRect_data()
    {
        QTest::addColumn<PaneGeometry>("geometry");
        QTest::addColumn<QRectF>("plot");
        // After the size come the left, right, top and bottom margins: 1200 - 50 = 1150 wide and
        // 520 - 24 = 496 high.
        QTest::newRow("price pane: axis 42 and padding 8 on the right")
            << PaneGeometry{QSizeF(1200, 520), 0, 50, 0, 24} << QRectF(0, 0, 1150, 496);
        QTest::newRow("sub-panel: padding 50 on the right gives the same width")
            << PaneGeometry{QSizeF(1200, 160), 0, 50, 20, 0} << QRectF(0, 20, 1150, 140);
        QTest::newRow("insight chart: axes on three sides") << PaneGeometry{QSizeF(700, 300), 40, 48, 0, 28}
                                                            << QRectF(40, 0, 612, 272);
        // 40 + 48 is more than the 60 px width, so the width becomes 0 and not -28. The origin
        // still moves by the left and top margins.
        QTest::newRow("reserved more than the pane") << PaneGeometry{QSizeF(60, 30), 40, 48, 20, 28}
                                                     << QRectF(40, 20, 0, 0);
        QTest::newRow("not laid out yet") << PaneGeometry{} << QRectF(0, 0, 0, 0);
    }

    void plotRect()
    {
        QFETCH(PaneGeometry, geometry);
        QFETCH(QRectF, plot);
        QCOMPARE(geometry.plotRect(), plot);
        QCOMPARE(geometry.plotWidth(), plot.width());
    }

    void timeToIndex_data()
    {
        QTest::addColumn<QList<double>>("times");
        QTest::addColumn<double>("time");
        QTest::addColumn<double>("index");
        const QList<double> three{0, 60000, 120000};
        QTest::newRow("a candle's own time") << three << 60000.0 << 1.0;
        QTest::newRow("between candles") << three << 90000.0 << 1.5;
        QTest::newRow("after the last, along the last interval") << three << 150000.0 << 2.5;
        QTest::newRow("before the first, along the first interval") << three << -30000.0 << -0.5;
        // The fraction is taken within the interval the time falls into: 180000 is 120000 into an
        // interval of 240000, giving 1 + 0.5.
        QTest::newRow("uneven intervals") << QList<double>{0, 60000, 300000} << 180000.0 << 1.5;
        QTest::newRow("one candle: an index per minute") << QList<double>{1000} << 1000 + 5 * 60000.0 << 5.0;
        // The last interval is 0 ms long and cannot be extended by division, so the answer is the
        // fixed index 0.
        QTest::newRow("two candles at one time") << QList<double>{5000, 5000} << 99999.0 << 0.0;
    }

    void timeToIndex()
    {
        QFETCH(QList<double>, times);
        QFETCH(double, time);
        QFETCH(double, index);
        // The table uses QList, while the map is built on std::vector, hence the copy.
        QCOMPARE(mapOf(std::vector<double>(times.begin(), times.end())).timeToIndex(time), index);
    }

    void indexToTime_data()
    {
        QTest::addColumn<QList<double>>("times");
        QTest::addColumn<double>("index");
        QTest::addColumn<double>("time");
        const QList<double> three{0, 60000, 120000};
        QTest::newRow("a candle's index") << three << 2.0 << 120000.0;
        QTest::newRow("before the first") << three << -1.0 << -60000.0;
        // 1.5 indices past the last candle at the last interval of 60000: 120000 + 90000 = 210000.
        QTest::newRow("after the last") << three << 3.5 << 210000.0;
        // A quarter of the way from 60000 to 300000 is 60000 + 0.25 * 240000 = 120000.
        QTest::newRow("between uneven candles") << QList<double>{0, 60000, 300000} << 1.25 << 120000.0;
        QTest::newRow("one candle") << QList<double>{1000} << -2.0 << 1000 - 2 * 60000.0;
    }

    void indexToTime()
    {
        QFETCH(QList<double>, times);
        QFETCH(double, index);
        QFETCH(double, time);
        QCOMPARE(mapOf(std::vector<double>(times.begin(), times.end())).indexToTime(index), time);
    }

    void nearestIndex_data()
    {
        QTest::addColumn<QList<double>>("times");
        QTest::addColumn<double>("time");
        QTest::addColumn<int>("index");
        const QList<double> four{0, 100, 200, 300};
        QTest::newRow("before the first") << four << -50.0 << 0;
        QTest::newRow("on the first") << four << 0.0 << 0;
        QTest::newRow("just before half-way") << four << 49.0 << 0;
        QTest::newRow("half-way: the later candle wins") << four << 50.0 << 1;
        QTest::newRow("just after half-way") << four << 51.0 << 1;
        QTest::newRow("half-way in the middle") << four << 250.0 << 3;
        QTest::newRow("on the last") << four << 300.0 << 3;
        QTest::newRow("after the last") << four << 1e9 << 3;
        QTest::newRow("one candle") << QList<double>{500} << -1e9 << 0;
        // Callers must be ready for -1, which is not a usable index.
        QTest::newRow("no candles") << QList<double>{} << 0.0 << -1;
    }

    void nearestIndex()
    {
        QFETCH(QList<double>, times);
        QFETCH(double, time);
        QFETCH(int, index);
        QCOMPARE(mapOf(std::vector<double>(times.begin(), times.end())).nearestIndex(time), index);
    }

    // The binary search against a scan over uneven times, on every half-way point and between.
    void nearestIndexMatchesAScan()
    {
        const std::vector<double> times = test::generatedOpenTimes(7, 3000);
        const TimeIndexMap map = mapOf(times);
        // The <= lets a later candle replace an equally distant earlier one, the same tie rule as
        // in the table above. With < the two would disagree at each exact half-way point.
        const auto scan = [&](double t) {
            int best = 0;
            for (int i = 1; i < static_cast<int>(times.size()); ++i) {
                const double distance = std::abs(t - times[static_cast<std::size_t>(i)]);
                if (distance <= std::abs(t - times[static_cast<std::size_t>(best)]))
                    best = i;
            }
            return best;
        };
        // Stops one short of the end because times[i + 1] is read. The stride of 37 samples 82
        // intervals, which keeps the linear scan cheap.
        for (std::size_t i = 0; i + 1 < times.size(); i += 37) {
            const double middle = (times[i] + times[i + 1]) / 2;
            for (const double t : {times[i], middle - 1, middle, middle + 1})
                QCOMPARE(map.nearestIndex(t), scan(t));
        }
    }
};

// Needs no GUI application: the geometry types used here belong to Qt Core.
QTEST_GUILESS_MAIN(ChartScalesTest)
#include "test_chart_scales.moc"
