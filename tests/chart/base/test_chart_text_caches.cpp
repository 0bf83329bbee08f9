/*
 * Checks what the chart's text cache, axis strip cache and point marks give back. The cache tests
 * drive lookups in a chosen order and read the build counter after them, so a hit shows as an
 * unchanged count and a dropped entry as one more build. The mark tests compare the measured size
 * with worked values, then paint a triangle and probe single pixels. Caches are created inside
 * each test, so no counts carry over from one to the next.
 */
#include <QTest>

#include <QPainter>

#include "chart/base/axis_strip_cache.h"
#include "chart/base/chart_font.h"
#include "chart/base/point_mark.h"
#include "chart/base/text_metrics_cache.h"

using namespace vantorel;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(PointMark)

class ChartTextCachesTest : public QObject
{
    Q_OBJECT

private slots:
    void textIsLaidOutOncePerFontAndText();
    void textCacheDropsLeastRecentlyUsed();
    void stripIsPaintedOncePerKey();
    void stripHasDeviceResolution();
    void markSizes_data();
    void markSizes();
    void triangleCoversItsCorners();
};

void ChartTextCachesTest::textIsLaidOutOncePerFontAndText()
{
    TextMetricsCache cache;
    const QFont small = chartFont(10);
    const QFont bold = chartFont(10, 700);
    const QSizeF first = cache.size(small, u"64,210.5"_s);
    QVERIFY(first.width() > 0 && first.height() > 0);
    for (int i = 0; i < 5; ++i)
        QCOMPARE(cache.size(small, u"64,210.5"_s), first);
    QCOMPARE(cache.builds(), 1);
    // Weight alone (bold) and one changed digit each count as a new layout, which takes the count
    // from 1 to 3.
    cache.size(bold, u"64,210.5"_s);
    cache.size(small, u"64,210.6"_s);
    QCOMPARE(cache.builds(), 3);
    cache.clear();
    // clear() drops the layouts but not the counter: the same text is built again and the count
    // goes on from 3 to 4.
    cache.size(small, u"64,210.5"_s);
    QCOMPARE(cache.builds(), 4);
}

void ChartTextCachesTest::textCacheDropsLeastRecentlyUsed()
{
    TextMetricsCache cache(3);
    const QFont font = chartFont(10);
    cache.get(font, u"a"_s);
    cache.get(font, u"b"_s);
    cache.get(font, u"c"_s);
    cache.get(font, u"a"_s); // b is now the oldest
    cache.get(font, u"d"_s);
    QCOMPARE(cache.size(), 3);
    QCOMPARE(cache.builds(), 4);
    // Hits come first on purpose. Asking for b, which was dropped, builds it again and would push
    // out another entry, so the checks on a and c must run before it.
    cache.get(font, u"a"_s);
    cache.get(font, u"c"_s);
    QCOMPARE(cache.builds(), 4);
    cache.get(font, u"b"_s);
    QCOMPARE(cache.builds(), 5);
}

void ChartTextCachesTest::stripIsPaintedOncePerKey()
{
    AxisStripCache cache(2);
    int painted = 0;
    const auto paint = [&](QPainter &) { ++painted; };
    // The key is filled by position, so a field added or moved in AxisStripKey changes what these
    // values mean. The copies below each alter one field.
    const AxisStripKey held{2, 90.0, 110.0, QSizeF(64, 400), chartFont(10).key(), 1.0, 7};
    for (int frame = 0; frame < 10; ++frame)
        cache.strip(held, paint);
    QCOMPARE(painted, 1);

    AxisStripKey moved = held;
    moved.max = 111.0;
    AxisStripKey otherTheme = held;
    otherTheme.themeGeneration = 8;
    cache.strip(moved, paint);
    // Touching held again leaves moved as the older of the two, which decides what the next new
    // key drops.
    cache.strip(held, paint);
    QCOMPARE(painted, 2);
    cache.strip(otherTheme, paint); // drops moved, the least recently used
    QCOMPARE(cache.size(), 2);
    cache.strip(held, paint);
    QCOMPARE(painted, 3);
    cache.strip(moved, paint);
    QCOMPARE(painted, 4);
    QCOMPARE(cache.builds(), 4);
}

void ChartTextCachesTest::stripHasDeviceResolution()
{
    AxisStripCache cache;
    const QImage &image = cache.strip(AxisStripKey{2, 0, 1, QSizeF(64.5, 100), {}, 2.0, 0}, [](QPainter &p) {
        p.fillRect(QRectF(0, 0, 1, 1), Qt::red);
    });
    // Logical size times ratio: 64.5 x 2 = 129 and 100 x 2 = 200.
    QCOMPARE(image.size(), QSize(129, 200));
    QCOMPARE(image.devicePixelRatio(), 2.0);
    // One logical pixel is two by two device pixels.
    QCOMPARE(image.pixelColor(1, 1), QColor(Qt::red));
    QCOMPARE(image.pixelColor(2, 2).alpha(), 0);
}

void ChartTextCachesTest::markSizes_data()
{
    QTest::addColumn<PointMark>("mark");
    QTest::addColumn<QSizeF>("expected");

    PointMark triangle;
    triangle.shape = MarkShape::TriangleRight;
    QTest::newRow("triangle") << triangle << QSizeF(7, 7);
    PointMark dot;
    dot.size = 4;
    dot.ringWidth = 1.5;
    // The ring is added on both sides: 4 + 2 x 1.5 = 7.
    QTest::newRow("dot with ring") << dot << QSizeF(7, 7);
    PointMark bubble;
    bubble.shape = MarkShape::TextBubble;
    bubble.size = 14.85;
    bubble.text = u"9"_s;
    QTest::newRow("one digit bubble is round") << bubble << QSizeF(14.85, 14.85);
}

void ChartTextCachesTest::markSizes()
{
    QFETCH(PointMark, mark);
    QFETCH(QSizeF, expected);
    TextMetricsCache texts;
    QCOMPARE(markSize(mark, texts), expected);
}

void ChartTextCachesTest::triangleCoversItsCorners()
{
    // Pixels near the three corners are painted; the box corners the triangle leaves out and the left of it are not.
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    TextMetricsCache texts;
    {
        // The inner scope ends the painter before the pixels are read.
        QPainter p(&image);
        PointMark triangle;
        triangle.shape = MarkShape::TriangleRight;
        triangle.colour = Qt::blue;
        paintMark(p, triangle, QPointF(20, 20), texts);
    }
    // A 7 px box centred on (20, 20) runs from 16.5 to 23.5, so pixel 18 lies inside near the left
    // edge and pixel 15 lies outside.
    QCOMPARE(image.pixelColor(18, 18).alpha(), 255);
    QCOMPARE(image.pixelColor(18, 21).alpha(), 255);
    QCOMPARE(image.pixelColor(20, 19).alpha(), 255);
    QCOMPARE(image.pixelColor(22, 17).alpha(), 0);
    QCOMPARE(image.pixelColor(22, 22).alpha(), 0);
    QCOMPARE(image.pixelColor(15, 20).alpha(), 0);
}

QTEST_MAIN(ChartTextCachesTest)
#include "test_chart_text_caches.moc"
