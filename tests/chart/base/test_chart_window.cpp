/*
 * Checks the pure arithmetic behind panning and zooming a chart: which candles are visible, how
 * zoom follows a changed candle count, when two values count as different, how far a translation
 * may go, and what one pinch step yields. Most slots read rows of inputs with worked results, many
 * of them degenerate. The last slot instead feeds each pinch result into the next step and checks
 * the limits after every one.
 */
#include <QTest>

#include <cmath>
#include <limits>
#include <random>

#include "chart/base/chart_window.h"

using namespace vantorel;

namespace {

// Infinity and not-a-number go in as broken inputs, to pin down the fallback for each function.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

// The visible window, zoom bookkeeping and the pinch step over the shared transform.
class ChartWindowTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void visibleIndexRange_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("dataMax");
        QTest::addColumn<double>("dataMin");
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("translateX");
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::newRow("100 candles fitted") << 100 << 99.6 << -0.6 << 1.0 << 0.0 << 500.0 << 0 << 99;
        // The right half of the content shows, from data x -0.6 + 250 / 500 x 100.2 = 49.5.
        // Rounding down and taking 2 candles of margin gives 47; at the other end the margin is
        // cut at the last candle, 99.
        QTest::newRow("zoom 2 at the newest end") << 100 << 99.6 << -0.6 << 2.0 << -500.0 << 500.0 << 47 << 99;
        // Content 500 to 600 px maps to x 499.5 to 599.52. Rounded outwards and widened by 2 on
        // each side, that is 497 to 602.
        QTest::newRow("zoom 10 in the middle, 2 candles margin")
            << 1000 << 999.6 << -0.6 << 10.0 << -5000.0 << 1000.0 << 497 << 602;
        QTest::newRow("MACD x range 0..n-1") << 50 << 49.0 << 0.0 << 1.0 << 0.0 << 400.0 << 0 << 49;
        QTest::newRow("one candle") << 1 << 0.6 << -0.6 << 1.0 << 0.0 << 500.0 << 0 << 0;
        // An empty range is first 0, last -1, so a loop from first to last runs zero times.
        QTest::newRow("no candles") << 0 << 99.6 << -0.6 << 1.0 << 0.0 << 500.0 << 0 << -1;
        QTest::newRow("negative count") << -3 << 99.6 << -0.6 << 1.0 << 0.0 << 500.0 << 0 << -1;
        // The raw index here is about 1e11, more than an int holds, so it has to be bounded before
        // it is converted. Both ends then land on candle 99.
        QTest::newRow("panned far past the newest candle")
            << 100 << 99.6 << -0.6 << 2.0 << -1e12 << 500.0 << 99 << 99;
        QTest::newRow("panned far before the oldest candle") << 100 << 99.6 << -0.6 << 1.0 << 1e6 << 500.0 << 0 << 0;
        // From here on the transform can't be inverted into a range, and the answer falls back to
        // all candles rather than none.
        QTest::newRow("width 0 draws all") << 100 << 99.6 << -0.6 << 1.0 << 0.0 << 0.0 << 0 << 99;
        QTest::newRow("scale 0 draws all") << 100 << 99.6 << -0.6 << 0.0 << 0.0 << 500.0 << 0 << 99;
        QTest::newRow("scale not a number draws all") << 100 << 99.6 << -0.6 << kNaN << 0.0 << 500.0 << 0 << 99;
        QTest::newRow("infinite translation draws all") << 100 << 99.6 << -0.6 << 2.0 << -kInf << 500.0 << 0 << 99;
        QTest::newRow("infinite width draws all") << 100 << 99.6 << -0.6 << 2.0 << 0.0 << kInf << 0 << 99;
        QTest::newRow("empty x range draws all") << 100 << 5.0 << 5.0 << 2.0 << 0.0 << 500.0 << 0 << 99;
    }

    void visibleIndexRange()
    {
        QFETCH(int, count);
        QFETCH(double, dataMax);
        QFETCH(double, dataMin);
        QFETCH(double, scale);
        QFETCH(double, translateX);
        QFETCH(double, width);
        QFETCH(int, first);
        QFETCH(int, last);
        const IndexRange range = visibleIndexRangeFromTransform(count, dataMax, dataMin, scale, translateX, width);
        QCOMPARE(range.first, first);
        QCOMPARE(range.last, last);
    }

    void rescaleZoom_data()
    {
        QTest::addColumn<int>("oldCount");
        QTest::addColumn<int>("newCount");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<double>("extra");
        QTest::addColumn<double>("rescaled");
        // The zoom grows with the x range, (count - 1 + extra): 599 + 1.2 = 600.2 over 299 + 1.2 =
        // 300.2. Two times that ratio is about 4, which keeps the candles as wide as before.
        QTest::newRow("an older page doubles the candles") << 300 << 600 << 2.0 << 1.2 << 2 * 600.2 / 300.2;
        QTest::newRow("fewer candles keep the zoom") << 300 << 200 << 2.0 << 1.2 << 2.0;
        QTest::newRow("same count keeps the zoom") << 300 << 300 << 3.0 << 1.2 << 3.0;
        QTest::newRow("no extra") << 101 << 201 << 1.0 << 0.0 << 2.0;
        // Uncapped this would be 200 x 9999 / 9, far above the limit of 256.
        QTest::newRow("capped at 256") << 10 << 10000 << 200.0 << 0.0 << 256.0;
        QTest::newRow("zoom above 256 comes back to 256") << 300 << 300 << 300.0 << 1.2 << 256.0;
        QTest::newRow("zoom below 1 counts as 1") << 101 << 201 << 0.5 << 0.0 << 2.0;
        QTest::newRow("zoom not a number counts as 1") << 101 << 201 << kNaN << 0.0 << 2.0;
        QTest::newRow("infinite zoom counts as 1") << 300 << 300 << kInf << 0.0 << 1.0;
        // The old range is 1 - 1 + 0 = 0 here and -1 in the next row. Neither can serve as a
        // divisor, so the zoom is returned as it came.
        QTest::newRow("before at 0 keeps the zoom") << 1 << 100 << 3.0 << 0.0 << 3.0;
        QTest::newRow("before below 0 keeps the zoom") << 0 << 100 << 3.0 << 0.0 << 3.0;
    }

    void rescaleZoom()
    {
        QFETCH(int, oldCount);
        QFETCH(int, newCount);
        QFETCH(double, zoom);
        QFETCH(double, extra);
        QFETCH(double, rescaled);
        QCOMPARE(rescaleZoomForCandleCount(oldCount, newCount, zoom, extra), rescaled);
    }

    void differsBeyondEpsilon_data()
    {
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("b");
        QTest::addColumn<bool>("differs");
        QTest::newRow("equal") << 2.0 << 2.0 << false;
        QTest::newRow("just under 0.0001") << 0.0 << 0.00009999 << false;
        // The comparison is strict: a difference equal to the epsilon doesn't count.
        QTest::newRow("exactly 0.0001") << 0.0 << 0.0001 << false;
        QTest::newRow("just over 0.0001") << 0.0 << 0.00010001 << true;
        QTest::newRow("just over, the other way") << -0.00010001 << 0.0 << true;
        QTest::newRow("far apart") << 1e300 << -1e300 << true;
        // A difference that is infinite or not a number counts as no difference. The row above is
        // still finite, 2e300, and does count.
        QTest::newRow("infinity and a number") << kInf << 1.0 << false;
        QTest::newRow("a number and minus infinity") << 1e300 << -kInf << false;
        QTest::newRow("two infinities") << kInf << -kInf << false;
        QTest::newRow("not a number") << kNaN << 1.0 << false;
    }

    void differsBeyondEpsilon()
    {
        QFETCH(double, a);
        QFETCH(double, b);
        QFETCH(bool, differs);
        // The namespace is spelled out because the slot of the same name hides the free function
        // inside this class; clampTx and pinchTransform below need it too.
        QCOMPARE(vantorel::differsBeyondEpsilon(a, b), differs);
    }

    void clampTx_data()
    {
        QTest::addColumn<double>("tx");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<double>("w");
        QTest::addColumn<double>("clamped");
        // The allowed range is w x (1 - zoom) to 0, here 100 x (1 - 2) = -100 to 0.
        QTest::newRow("inside") << -50.0 << 2.0 << 100.0 << -50.0;
        QTest::newRow("newest candle at the right edge") << -100.0 << 2.0 << 100.0 << -100.0;
        QTest::newRow("past the newest candle") << -100.5 << 2.0 << 100.0 << -100.0;
        QTest::newRow("before the oldest candle") << 0.5 << 2.0 << 100.0 << 0.0;
        // At zoom 1 the content is exactly as wide as the plot, so the range shrinks to the single
        // value 0.
        QTest::newRow("zoom 1 allows only 0") << -5.0 << 1.0 << 100.0 << 0.0;
        QTest::newRow("zoom below 1 allows only 0") << -5.0 << 0.5 << 100.0 << 0.0;
        QTest::newRow("width 0") << -5.0 << 4.0 << 0.0 << 0.0;
        QTest::newRow("tx not a number") << kNaN << 2.0 << 100.0 << 0.0;
        QTest::newRow("zoom not a number") << -5.0 << kNaN << 100.0 << 0.0;
    }

    void clampTx()
    {
        QFETCH(double, tx);
        QFETCH(double, zoom);
        QFETCH(double, w);
        QFETCH(double, clamped);
        QCOMPARE(vantorel::clampTx(tx, zoom, w), clamped);
    }

    void pinchTransform_data()
    {
        // m is the transform before the step, f0 the old and f the new focal x, r the factor on
        // the zoom. The columns keep the order in which the function takes them.
        QTest::addColumn<ViewTransform>("m");
        QTest::addColumn<double>("f");
        QTest::addColumn<double>("maxScale");
        QTest::addColumn<double>("f0");
        QTest::addColumn<double>("r");
        QTest::addColumn<ViewTransform>("expected");
        // Plot 400 x 300 in every row.
        QTest::newRow("fingers 100 -> 200 px apart at zoom 2, focal kept")
            << ViewTransform::uniform(2, -200) << 200.0 << 10.0 << 200.0 << 2.0 << ViewTransform::uniform(4, -600);
        // The content point under the old focal x is (200 + 200) / 2 = 200. At zoom 4 it must sit
        // under 250, so tx = 250 - 200 x 4 = -550.
        QTest::newRow("focal point moved while spreading")
            << ViewTransform::uniform(2, -200) << 250.0 << 10.0 << 200.0 << 2.0 << ViewTransform::uniform(4, -550);
        // Content point 5 would need tx = 300 - 5 x 4 = 280, which is above 0 and is cut to 0.
        QTest::newRow("focal near the oldest candle, clamped to 0")
            << ViewTransform::uniform(2, 0) << 300.0 << 10.0 << 10.0 << 2.0 << ViewTransform::uniform(4, 0);
        // Content point 395 would need tx = 0 - 395 x 4 = -1580; the limit is 400 x (1 - 4) =
        // -1200.
        QTest::newRow("focal near the newest candle, clamped to the right edge")
            << ViewTransform::uniform(2, -400) << 0.0 << 10.0 << 390.0 << 2.0 << ViewTransform::uniform(4, -1200);
        // The zoom is capped before the translation is worked out: 2 x 10 becomes 10, and tx = 200
        // - 200 x 10 = -1800.
        QTest::newRow("capped at the maximum") << ViewTransform::uniform(2, -200) << 200.0 << 10.0 << 200.0 << 10.0
                                               << ViewTransform::uniform(10, -1800);
        QTest::newRow("never below 1") << ViewTransform::uniform(2, -200) << 200.0 << 10.0 << 200.0 << 0.25
                                       << ViewTransform::uniform(1, 0);
        QTest::newRow("a maximum below 1 counts as 1") << ViewTransform::uniform(1, 0) << 200.0 << 0.5 << 200.0 << 3.0
                                                       << ViewTransform::uniform(1, 0);
        // The vertical limit at zoom 2 is 300 x (1 - 2) = -300.
        QTest::newRow("ty clamped into the height") << ViewTransform::uniform(2, -200, -500) << 200.0 << 10.0 << 200.0
                                                    << 1.0 << ViewTransform::uniform(2, -200, -300);
        QTest::newRow("ty above 0 comes back to 0") << ViewTransform::uniform(2, -200, 50) << 200.0 << 10.0 << 200.0
                                                    << 1.0 << ViewTransform::uniform(2, -200, 0);
        // The entries run row by row, with tx at index 3. The expected value takes the zoom from
        // sheared itself, and 300 is the old focal x minus tx, 200 + 100.
        const ViewTransform sheared(ViewTransform::Entries{2, 0.5, 0, -100, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1});
        QTest::newRow("a sheared transform comes back as a plain scale")
            << sheared << 200.0 << 10.0 << 200.0 << 1.0
            << ViewTransform::uniform(sheared.zoom(), 200 - 300 / sheared.zoom() * sheared.zoom());
        // These rows move the focal point from 100 to 200, so a step that ignored only the bad
        // factor would still pan and drop the shear. The whole transform has to come back
        // untouched.
        QTest::newRow("factor 0 changes nothing") << sheared << 200.0 << 10.0 << 100.0 << 0.0 << sheared;
        QTest::newRow("negative factor changes nothing") << sheared << 200.0 << 10.0 << 100.0 << -2.0 << sheared;
        QTest::newRow("factor not a number changes nothing") << sheared << 200.0 << 10.0 << 100.0 << kNaN << sheared;
        QTest::newRow("infinite factor changes nothing") << sheared << 200.0 << 10.0 << 100.0 << kInf << sheared;
        // Zoom 0 can't be divided by, so no content point exists to hold in place.
        const ViewTransform flat(ViewTransform::Entries{0, 0, 0, -5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1});
        QTest::newRow("zoom 0 changes nothing") << flat << 200.0 << 10.0 << 100.0 << 2.0 << flat;
    }

    void pinchTransform()
    {
        QFETCH(ViewTransform, m);
        QFETCH(double, f);
        QFETCH(double, maxScale);
        QFETCH(double, f0);
        QFETCH(double, r);
        QFETCH(ViewTransform, expected);
        // Height comes before width in the call, the reverse of how the plot size is usually
        // written.
        const ViewTransform got = vantorel::pinchTransform(m, f, maxScale, f0, r, 300, 400);
        // All 16 entries are compared, so a leftover shear or a changed depth entry fails as well
        // as a wrong zoom.
        for (int i = 0; i < 16; ++i)
            QCOMPARE(got.entries()[static_cast<std::size_t>(i)], expected.entries()[static_cast<std::size_t>(i)]);
    }

    // A long run of random pinch steps: zoom and translations stay valid, and where no clamp
    // acted the content point under the old focal x is under the new one.
    void pinchStepsStayValid()
    {
        // A fixed seed makes a failing run repeatable with the same standard library. The
        // distribution's mapping may differ between libraries, so don't rely on exact positions.
        std::mt19937_64 random(20261216);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        const double w = 800;
        const double h = 300;
        const double maxScale = 40;
        ViewTransform m = ViewTransform::identity();
        int keptFocal = 0;
        for (int step = 0; step < 2000; ++step) {
            const double f0 = unit(random) * w;
            // The focal point shifts by up to 30 px either way, and the factor below lies between
            // 0.7 and 1.3, so steps both zoom in and out.
            const double f = f0 + (unit(random) - 0.5) * 60;
            const double r = 0.7 + unit(random) * 0.6;
            const double z = m.zoom();
            const ViewTransform next = vantorel::pinchTransform(m, f, maxScale, f0, r, h, w);
            const double z1 = next.zoom();
            QVERIFY(z1 >= 1 && z1 <= maxScale);
            // The lowest tx is w - w x zoom. At zoom 1 both limits meet and tx has to be 0.
            QVERIFY(next.tx() >= std::min(w * (1 - z1), 0.0) && next.tx() <= 0);
            QVERIFY(next.ty() >= std::min(h * (1 - z1), 0.0) && next.ty() <= 0);
            const double unclampedTx = f - (f0 - m.tx()) / z * z1;
            // Exact equality picks the steps where neither the zoom nor tx was clamped; in the
            // others the focal point can't be expected to hold. A change in the order of the
            // arithmetic inside pinchTransform may make fewer steps match.
            if (z1 == r * z && next.tx() == unclampedTx) {
                QVERIFY(std::abs((f - next.tx()) / z1 - (f0 - m.tx()) / z) < 1e-9);
                ++keptFocal;
            }
            m = next;
        }
        // Without this count the focal check above could pass by never running.
        QVERIFY(keptFocal > 100);
    }
};

// Only numbers are tested, so the run needs no GUI application.
QTEST_GUILESS_MAIN(ChartWindowTest)
#include "test_chart_window.moc"
