/*
 * Checks a software rasteriser for lines, dashes, dots, rectangles, bands and small images against
 * Qt's own raster engine. The usual pattern is to paint the same thing twice on equal images, once
 * through QPainter and once through CoverageRaster, and then compare pixels. Exact or one-level
 * equality is asked for where both can follow the same rule; antialiased edges get looser bounds
 * on the share of differing pixels and on the total ink. Further tests cover when the rasteriser
 * refuses a painter, how it rounds its clip, and that the line and mark renderers give the same
 * picture on images and pixmaps.
 */
#include <QTest>

#include <cmath>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include "chart/base/coverage_raster.h"
#include "chart/base/dash_pattern.h"
#include "chart/base/mark_renderer.h"
#include "chart/base/polyline_renderer.h"
#include "chart/base/render_data.h"
#include "chart/base/text_metrics_cache.h"

using namespace vantorel;
using namespace Qt::StringLiterals;

namespace {

constexpr int kWidth = 120;
constexpr int kHeight = 80;
const QColor kColour(0xFF, 0xA7, 0x26);

enum class Shape { Run, Dashes, Dots };

// The sizes are logical: at ratio 2 the image holds 240 x 160 device pixels, while painters still
// work in 120 x 80 units because the ratio is set before any of them begins.
QImage blank(double dpr, QImage::Format format = QImage::Format_ARGB32_Premultiplied)
{
    QImage image(int(kWidth * dpr), int(kHeight * dpr), format);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    return image;
}

// How two paints of the same thing differ: the share of the pixels either inked that differ by
// more than `levels` in a channel, and the ink (summed alpha) of the second over the first.
struct Difference
{
    // The share is taken over inked pixels, not over the whole image, so a thin line isn't lost in
    // the empty background.
    double share = 0.0;
    double ink = 1.0;
};

// Both images must have the same size and four bytes per pixel: the loops run over the size of
// expected and read both as QRgb.
Difference compare(const QImage &expected, const QImage &actual, int levels)
{
    long inked = 0;
    long differ = 0;
    double inkExpected = 0;
    double inkActual = 0;
    for (int y = 0; y < expected.height(); ++y) {
        const auto *e = reinterpret_cast<const QRgb *>(expected.constScanLine(y));
        const auto *a = reinterpret_cast<const QRgb *>(actual.constScanLine(y));
        for (int x = 0; x < expected.width(); ++x) {
            // A pixel counts as soon as either image has ink there, so ink in the wrong place is
            // counted too.
            if (qAlpha(e[x]) == 0 && qAlpha(a[x]) == 0)
                continue;
            ++inked;
            // The worst of the four channels decides, so a wrong colour at the right alpha still
            // counts as a difference.
            const int d = std::max({std::abs(qAlpha(e[x]) - qAlpha(a[x])), std::abs(qRed(e[x]) - qRed(a[x])),
                                    std::abs(qGreen(e[x]) - qGreen(a[x])), std::abs(qBlue(e[x]) - qBlue(a[x]))});
            if (d > levels)
                ++differ;
            inkExpected += qAlpha(e[x]);
            inkActual += qAlpha(a[x]);
        }
    }
    // Two blank images give share 0 and ink 1, a perfect match. Tests that could end up with
    // nothing painted need their own check for that.
    return {inked ? double(differ) / double(inked) : 0.0, inkExpected > 0 ? inkActual / inkExpected : 1.0};
}

// Limits for the two measures: levels is what a channel may be off before the pixel counts, share
// the part of the inked pixels that may count, and ink how far the ratio may stray from 1 in
// either direction.
struct Bounds
{
    int levels;
    double share;
    double ink;
};

// Whether the paints agree within the bounds; when not, says how and saves both for a look.
bool alike(const QImage &expected, const QImage &actual, Bounds bounds, const QString &name)
{
    const Difference d = compare(expected, actual, bounds.levels);
    if (d.share <= bounds.share && std::abs(d.ink - 1.0) <= bounds.ink)
        return true;
    // The file name depends only on the name passed in, so a later failing row of the same test
    // overwrites the pictures of an earlier one.
    expected.save(u"%1/%2-expected.png"_s.arg(QDir::tempPath(), name));
    actual.save(u"%1/%2-actual.png"_s.arg(QDir::tempPath(), name));
    qWarning("%.3f of the inked pixels differ, ink ratio %.3f", d.share, d.ink);
    return false;
}

// Gives count points, step apart in x; the odd ones lie rise lower on the screen. zigzag(3, 1, 35,
// (6, 30.5)) runs from x = 6 to 108 and switches between y = 30.5 and 31.5.
QPolygonF zigzag(double step, double rise, int count, QPointF from)
{
    QPolygonF run;
    for (int i = 0; i < count; ++i)
        run.append(from + QPointF(i * step, (i % 2) * rise));
    return run;
}

// A price-like walk with steps of 1 to 4 px.
QPolygonF walk()
{
    QPolygonF run;
    double y = 40;
    // The ten steps add up to -1, so the walk barely drifts: its 40 points stay between y = 35 and
    // 45 and end at x = 8 + 39 x 2.6 = 109.4, inside the image.
    const double steps[] = {1, -3, 4, -2, 2, 3, -4, -1, 2, -3};
    for (int i = 0; i < 40; ++i) {
        run.append(QPointF(8 + i * 2.6, y));
        y += steps[i % 10];
    }
    return run;
}

} // namespace

// Qt Test pairs each slot with the one of the same name ending in _data and runs it once per row.
// The two have to be renamed together, and the column names and types must match the QFETCH lines.
class CoverageRasterTest : public QObject
{
    Q_OBJECT

private slots:
    void paintsAsTheRasterEngine_data();
    void paintsAsTheRasterEngine();
    void appliesOnlyWhereItPaintsTheSame_data();
    void appliesOnlyWhereItPaintsTheSame();
    void clipRoundsAsTheRasterEngine_data();
    void clipRoundsAsTheRasterEngine();
    void aWideRunPaintsAsItsHalvesDo_data();
    void aWideRunPaintsAsItsHalvesDo();
    void rendererPaintsImagesLikePixmaps_data();
    void rendererPaintsImagesLikePixmaps();
    void fillsRectanglesAsTheRasterEngine_data();
    void fillsRectanglesAsTheRasterEngine();
    void fillsBandsAsTheRasterEngine_data();
    void fillsBandsAsTheRasterEngine();
    void blendsImagesAsTheRasterEngine_data();
    void blendsImagesAsTheRasterEngine();
    void textMarksFromKeptCopiesLookPaintedDirectly_data();
    void textMarksFromKeptCopiesLookPaintedDirectly();
};

void CoverageRasterTest::paintsAsTheRasterEngine_data()
{
    QTest::addColumn<int>("shape");
    QTest::addColumn<QPolygonF>("points");
    QTest::addColumn<QRectF>("clip");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("dpr");
    QTest::addColumn<int>("alpha");

    const QRectF whole(0, 0, kWidth, kHeight);
    // Only what differs in geometry is listed per case; the loops below combine each with two
    // widths, two ratios and two alphas, so 9 cases make 72 rows.
    struct Case
    {
        const char *name;
        Shape shape;
        QPolygonF points;
        QRectF clip;
    };
    const std::vector<Case> cases{
        {"flat", Shape::Run, QPolygonF{QPointF(10, 40.3), QPointF(110, 40.3)}, whole},
        {"steep", Shape::Run, QPolygonF{QPointF(50.2, 5), QPointF(56.7, 75)}, whole},
        {"zig-zag 1 px", Shape::Run, zigzag(3, 1, 35, QPointF(6, 30.5)), whole},
        {"zig-zag 4 px", Shape::Run, zigzag(2.5, 4, 40, QPointF(6, 30)), whole},
        {"walk of 1-4 px steps", Shape::Run, walk(), whole},
        {"single point", Shape::Run, QPolygonF{QPointF(40.4, 30.6)}, whole},
        {"long run across the clip", Shape::Run,
         QPolygonF{QPointF(-30, 70), QPointF(20, 10), QPointF(60, 60), QPointF(100, 12), QPointF(160, 50)},
         QRectF(10.4, 8.6, 90.2, 50)},
        {"dashed", Shape::Dashes, walk(), whole},
        {"dots", Shape::Dots, zigzag(7, 6, 15, QPointF(10, 30.3)), whole},
    };
    for (const Case &c : cases) {
        for (const double width : {1.15, 1.8}) {
            for (const double dpr : {1.0, 2.0}) {
                for (const int alpha : {255, 128}) {
                    // Dots get 2.4 times the line width, 2.76 and 4.32 px, so that they are discs
                    // of some size rather than specks.
                    QTest::addRow("%s, width %.2f, ratio %.0f, alpha %d", c.name, width, dpr, alpha)
                        << int(c.shape) << c.points << c.clip << (c.shape == Shape::Dots ? width * 2.4 : width) << dpr
                        << alpha;
                }
            }
        }
    }
}

// Qt draws the reference: a polyline with round caps and joins, dashes with flat caps, dots as
// round points. At most 15 % of the pixels differ by more than a sixth of the range, and the ink
// is within 10 % (the tightest zig-zags come closest: where two segments cover parts of a pixel,
// the stronger stands for both); flat ends at the joins, a blend per segment, a half-pixel
// shift or an ignored clip each break them.
void CoverageRasterTest::paintsAsTheRasterEngine()
{
    QFETCH(int, shape);
    QFETCH(QPolygonF, points);
    QFETCH(QRectF, clip);
    QFETCH(double, width);
    QFETCH(double, dpr);
    QFETCH(int, alpha);
    // At alpha 128 a place painted twice comes out darker than one painted once, which shows up
    // overlaps between segments that the opaque rows hide.
    QColor colour = kColour;
    colour.setAlpha(alpha);
    QList<QLineF> dashes;
    // The dashes are cut once and handed to both sides, so a difference comes from the painting
    // and not from where the dashes start and end.
    if (Shape(shape) == Shape::Dashes)
        appendDashes(dashes, points, DashPattern{4, 3}, &clip);

    QImage expected = blank(dpr);
    {
        QPainter painter(&expected);
        painter.setRenderHint(QPainter::Antialiasing, true);
        // Qt learns the clip from the painter, the raster from the argument to on(); both are
        // given the same rectangle.
        painter.setClipRect(clip);
        painter.setBrush(Qt::NoBrush);
        switch (Shape(shape)) {
        case Shape::Run:
            painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            // drawPolyline paints nothing for fewer than two points, while a point drawn with a
            // round cap gives the dot that strokeRun is expected to leave.
            if (points.size() == 1)
                painter.drawPoint(points.front());
            else
                painter.drawPolyline(points);
            break;
        case Shape::Dashes:
            painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::FlatCap));
            painter.drawLines(dashes);
            break;
        case Shape::Dots:
            painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
            painter.drawPoints(points);
            break;
        }
    }
    QImage actual = blank(dpr);
    {
        QPainter painter(&actual);
        // on() returns an empty optional for a painter it doesn't take. QVERIFY leaves the slot in
        // that case, so the calls below never touch an empty one.
        auto raster = CoverageRaster::on(painter, clip);
        QVERIFY(raster);
        switch (Shape(shape)) {
        case Shape::Run:
            raster->strokeRun(points, width, colour);
            break;
        case Shape::Dashes:
            raster->strokePieces(dashes, width, colour);
            break;
        case Shape::Dots:
            raster->fillDiscs(points, width, colour);
            break;
        }
    }
    // 42 levels is a sixth of 255; the other two are the 15 % and 10 % described above.
    QVERIFY(alike(expected, actual, {42, 0.15, 0.1}, u"coverage"_s));
}

void CoverageRasterTest::appliesOnlyWhereItPaintsTheSame_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("applies");
    QTest::newRow("premultiplied image") << u"image"_s << true;
    QTest::newRow("opaque image") << u"rgb32"_s << true;
    QTest::newRow("image at ratio 2, translated") << u"translated"_s << true;
    QTest::newRow("image in straight alpha") << u"argb32"_s << false;
    QTest::newRow("pixmap") << u"pixmap"_s << false;
    QTest::newRow("rotated painter") << u"rotated"_s << false;
    QTest::newRow("stretched painter") << u"stretched"_s << false;
    QTest::newRow("additive composition") << u"plus"_s << false;
}

// Sets up one target per row, with either a special format or a special painter state, and asks
// only whether a raster is offered. Nothing is painted.
void CoverageRasterTest::appliesOnlyWhereItPaintsTheSame()
{
    QFETCH(QString, target);
    QFETCH(bool, applies);
    QImage image = blank(target == u"translated"_s ? 2.0 : 1.0,
                         target == u"rgb32"_s    ? QImage::Format_RGB32
                         : target == u"argb32"_s ? QImage::Format_ARGB32
                                                 : QImage::Format_ARGB32_Premultiplied);
    QPixmap pixmap(kWidth, kHeight);
    // Declared after the image and the pixmap, so it is destroyed, and thereby ended, before
    // either of them.
    QPainter painter;
    if (target == u"pixmap"_s)
        painter.begin(&pixmap);
    else
        painter.begin(&image);
    // At ratio 2 this shift is 7 and -4 device pixels, both whole.
    if (target == u"translated"_s)
        painter.translate(3.5, -2);
    if (target == u"rotated"_s)
        painter.rotate(10);
    if (target == u"stretched"_s)
        painter.scale(2, 1);
    if (target == u"plus"_s)
        painter.setCompositionMode(QPainter::CompositionMode_Plus);
    // The painter's state is complete before on() is called, since the answer depends on the
    // transform and the composition mode at that moment.
    QCOMPARE(CoverageRaster::on(painter, QRectF(0, 0, kWidth, kHeight)).has_value(), applies);
}

void CoverageRasterTest::clipRoundsAsTheRasterEngine_data()
{
    QTest::addColumn<QRectF>("clip");
    QTest::addColumn<double>("dpr");
    for (const double dpr : {1.0, 2.0}) {
        QTest::addRow("whole pixels, ratio %.0f", dpr) << QRectF(10, 5, 50, 30) << dpr;
        // At ratio 1 the edges lie exactly between pixels, which tests how ties are rounded. At
        // ratio 2 the same clip falls on whole device pixels, 21 and 11.
        QTest::addRow("halves, ratio %.0f", dpr) << QRectF(10.5, 5.5, 50, 30) << dpr;
        QTest::addRow("fractions, ratio %.0f", dpr) << QRectF(10.3, 5.75, 50.6, 30.2) << dpr;
        // The clip runs past the image on the left, the top and the right, so the result also has
        // to be cut to the image.
        QTest::addRow("beyond the image, ratio %.0f", dpr) << QRectF(-10.3, -5, 200, 30.2) << dpr;
    }
}

// Where the raster engine fills under the same clip is where the raster may paint.
void CoverageRasterTest::clipRoundsAsTheRasterEngine()
{
    QFETCH(QRectF, clip);
    QFETCH(double, dpr);
    QImage image = blank(dpr);
    QPainter painter(&image);
    auto raster = CoverageRaster::on(painter, clip);
    QVERIFY(raster);
    painter.setClipRect(clip);
    // The fill is larger than the image in every direction, so only the clip and the image edges
    // can bound it.
    painter.fillRect(QRectF(-50, -50, 400, 400), Qt::white);
    painter.end();
    // Starts as a null rectangle, which adds nothing to a union, and grows into the box around all
    // filled pixels.
    QRect filled;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 0)
                filled |= QRect(x, y, 1, 1);
        }
    }
    // The painter has ended by now; the raster is asked only for its rectangle and paints nothing.
    QCOMPARE(raster->deviceClip(), filled);
}

void CoverageRasterTest::aWideRunPaintsAsItsHalvesDo_data()
{
    QTest::addColumn<double>("dpr");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("rise");
    QTest::addRow("steep, ratio 1") << 1.0 << 1.5 << 60.0;
    // A small rise keeps the line almost level, while the steep rows cross many pixel rows per
    // column. The middle has to match in both situations.
    QTest::addRow("nearly level, ratio 1") << 1.0 << 1.0 << 0.7;
    QTest::addRow("steep and wide, ratio 2") << 2.0 << 3.0 << 45.0;
}

// A line across a wide chart is painted in two column halves on two threads: pixel for pixel
// what painting it under a clip of each half gives, the middle columns included.
void CoverageRasterTest::aWideRunPaintsAsItsHalvesDo()
{
    QFETCH(double, dpr);
    QFETCH(double, width);
    QFETCH(double, rise);
    // 700 device pixels wide: the whole run is split, each half is not.
    const QSize size(int(700 / dpr), 120);
    // Makes a fresh transparent image of 700 device pixels in width at either ratio: 700 x 1 or
    // 350 x 2.
    const auto image = [&] {
        QImage i(int(size.width() * dpr), int(size.height() * dpr), QImage::Format_ARGB32_Premultiplied);
        i.setDevicePixelRatio(dpr);
        i.fill(Qt::transparent);
        return i;
    };
    // 300 segments of about 2.3 device px, some crossing the middle column steeply.
    QPolygonF run = zigzag(2.3 / dpr, rise, 300, QPointF(-2, 30));
    QImage whole = image();
    QImage halves = image();
    {
        QPainter painter(&whole);
        auto raster = CoverageRaster::on(painter, QRectF(QPointF(0, 0), QSizeF(size)));
        QVERIFY(raster);
        raster->strokeRun(run, width, kColour);
    }
    // Both halves go into one image, one after the other. They meet at device column 350 at either
    // ratio, so no column belongs to both.
    for (const QRectF &half : {QRectF(0, 0, size.width() / 2.0, size.height()),
                               QRectF(size.width() / 2.0, 0, size.width() / 2.0, size.height())}) {
        QPainter painter(&halves);
        auto raster = CoverageRaster::on(painter, half);
        QVERIFY(raster);
        // Confirms that a half, 350 device pixels wide, stays below 512. If it were split as well,
        // the comparison would say nothing about splitting.
        QVERIFY(raster->deviceClip().width() < 512);
        raster->strokeRun(run, width, kColour);
    }
    // Exact equality, with no tolerance: how the work is divided must not change a single pixel.
    QVERIFY(whole == halves);
    int inkAtTheMiddle = 0;
    for (int y = 0; y < whole.height(); ++y) {
        // Looks at two columns on each side of the seam, 348 to 351. Without ink there the
        // equality above would prove nothing about the place where the halves meet.
        for (int x = whole.width() / 2 - 2; x <= whole.width() / 2 + 1; ++x)
            inkAtTheMiddle += qAlpha(whole.pixel(x, y)) > 0;
    }
    QVERIFY(inkAtTheMiddle > 0);
}

void CoverageRasterTest::rendererPaintsImagesLikePixmaps_data()
{
    QTest::addColumn<double>("dpr");
    QTest::addColumn<bool>("dashed");
    for (const double dpr : {1.0, 2.0}) {
        QTest::addRow("solid, ratio %.0f", dpr) << dpr << false;
        QTest::addRow("dashed, ratio %.0f", dpr) << dpr << true;
    }
}

// The line renderer into an image (the raster) and into a pixmap (Qt's own path) agree.
void CoverageRasterTest::rendererPaintsImagesLikePixmaps()
{
    QFETCH(double, dpr);
    QFETCH(bool, dashed);
    PolylineRenderData data;
    data.runs = {walk(), zigzag(3, 2, 20, QPointF(20, 60))};
    // Qt strokes translucent lines as one path with round joins.
    data.colour = kColour;
    data.colour.setAlpha(200);
    data.width = 1.8;
    // Cuts through the runs on purpose. It is set before the dashes are made, because appendDashes
    // below is handed a pointer to it.
    data.clip = QRectF(4, 4, 100, 70);
    data.dashed = dashed;
    if (dashed) {
        // The dashes of both runs go into one list, in the order of the runs.
        for (const auto &run : data.runs)
            appendDashes(data.dashes, run, DashPattern{4, 3}, &data.clip);
    }
    const PolylineRenderer renderer;
    QImage image = blank(dpr);
    {
        QPainter painter(&image);
        renderer.draw(painter, data, dpr);
    }
    // The pixmap has the image's device size and is given the same ratio, so both draws see the
    // same logical area.
    QPixmap pixmap(image.size());
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        renderer.draw(painter, data, dpr);
    }
    // Brings the pixmap into the format of the image, as compare() reads raw pixels and needs the
    // same layout on both sides.
    const QImage viaQt = pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The two paths antialias slightly differently, so identical pictures would mean that both
    // draws took the same path and the comparison below was empty.
    QVERIFY(viaQt != image);
    const Difference d = compare(viaQt, image, 42);
    QVERIFY2(d.share <= 0.15, qPrintable(u"%1 of the inked pixels differ"_s.arg(d.share)));
    QVERIFY2(std::abs(d.ink - 1.0) <= 0.1, qPrintable(u"ink ratio %1"_s.arg(d.ink)));
}

namespace {

// The largest difference in any channel of any pixel.
int largestDifference(const QImage &a, const QImage &b)
{
    // Unlike compare(), this looks at every pixel and keeps the single worst channel, so one stray
    // pixel is enough to fail a test. Both images must have the same size.
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto *p = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *q = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            largest = std::max({largest, std::abs(qAlpha(p[x]) - qAlpha(q[x])), std::abs(qRed(p[x]) - qRed(q[x])),
                                std::abs(qGreen(p[x]) - qGreen(q[x])), std::abs(qBlue(p[x]) - qBlue(q[x]))});
        }
    }
    return largest;
}

// A backdrop with a gradient, so that blending shows.
QImage backdrop(double dpr)
{
    QImage image = blank(dpr);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, kWidth, kHeight);
    // The alpha runs from 160 to 255, so blending is tested on translucent as well as on nearly
    // opaque ground, and no pixel of the backdrop is empty.
    gradient.setColorAt(0, QColor(20, 30, 200, 160));
    gradient.setColorAt(1, QColor(220, 40, 20, 255));
    painter.fillRect(QRectF(0, 0, kWidth, kHeight), gradient);
    return image;
}

} // namespace

void CoverageRasterTest::fillsRectanglesAsTheRasterEngine_data()
{
    QTest::addColumn<QList<QRectF>>("rects");
    QTest::addColumn<QRectF>("clip");
    QTest::addColumn<double>("dpr");
    QTest::addColumn<int>("alpha");
    // The last rectangle is 0.5 high: one whole device pixel at ratio 2, but only half of one at
    // ratio 1.
    const QList<QRectF> snapped{QRectF(10, 10, 1, 30), QRectF(12, 4, 3, 60), QRectF(40, 20, 6, 0.5)};
    // Edges at and around halves, overlapping, running out of the clip and of the image.
    const QList<QRectF> fractional{QRectF(10.5, 10.49, 1.01, 30.5), QRectF(12.25, 3.75, 2.5, 60.2),
                                   QRectF(11, 20, 5, 5), QRectF(-4.6, 70.3, 200, 30), QRectF(100.5, 0.5, 0.2, 0.2)};
    for (const double dpr : {1.0, 2.0}) {
        for (const int alpha : {255, 128}) {
            QTest::addRow("snapped, ratio %.0f, alpha %d", dpr, alpha)
                << snapped << QRectF(0, 0, kWidth, kHeight) << dpr << alpha;
            QTest::addRow("fractional, ratio %.0f, alpha %d", dpr, alpha)
                << fractional << QRectF(0, 0, kWidth, kHeight) << dpr << alpha;
            // The same rectangles under a clip with fractional edges, so that the rounding of the
            // clip and that of the rectangles meet in one row.
            QTest::addRow("fractional in a clip, ratio %.0f, alpha %d", dpr, alpha)
                << fractional << QRectF(11.3, 5.5, 80.4, 66) << dpr << alpha;
        }
    }
}

// Candle bodies and wicks: drawRects with no pen and no antialiasing, pixel for pixel.
void CoverageRasterTest::fillsRectanglesAsTheRasterEngine()
{
    QFETCH(QList<QRectF>, rects);
    QFETCH(QRectF, clip);
    QFETCH(double, dpr);
    QFETCH(int, alpha);
    QColor colour = kColour;
    colour.setAlpha(alpha);
    QImage expected = backdrop(dpr);
    {
        QPainter painter(&expected);
        painter.setClipRect(clip);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        // Some of the rectangles overlap, so at alpha 128 the result also shows how often a shared
        // pixel is blended.
        painter.drawRects(rects.constData(), int(rects.size()));
    }
    QImage actual = backdrop(dpr);
    {
        QPainter painter(&actual);
        auto raster = CoverageRaster::on(painter, clip);
        QVERIFY(raster);
        raster->fillRects(rects, colour);
    }
    // Makes sure that the reference painted something; if both sides had left the backdrop alone,
    // the comparison below would pass.
    QVERIFY(expected != backdrop(dpr));
    // Qt rounds its blend a level differently here and there.
    QCOMPARE_LE(largestDifference(expected, actual), 1);
}

void CoverageRasterTest::fillsBandsAsTheRasterEngine_data()
{
    QTest::addColumn<QPolygonF>("upper");
    QTest::addColumn<QPolygonF>("lower");
    QTest::addColumn<QRectF>("clip");
    QTest::addColumn<double>("dpr");
    QTest::addColumn<int>("alpha");
    const QRectF whole(0, 0, kWidth, kHeight);
    QPolygonF wide = walk();
    QPolygonF under;
    // The gap to the walk swings between 9 - 6 = 3 and 9 + 6 = 15 px, so this band never turns
    // inside out.
    for (const QPointF &p : wide)
        under.append(p + QPointF(0, 9 + 6 * std::sin(p.x() / 7)));
    // Lines that cross twice: the band turns inside out between them.
    const QPolygonF rising{QPointF(5.3, 60), QPointF(40.7, 20.2), QPointF(80.1, 30), QPointF(115, 10.5)};
    // Has the same number of points at the same x values as rising, as the cloud's two lines do;
    // the band is given as pairs of points, one above the other.
    const QPolygonF falling{QPointF(5.3, 20), QPointF(40.7, 50.6), QPointF(80.1, 18), QPointF(115, 40)};
    for (const double dpr : {1.0, 2.0}) {
        for (const int alpha : {255, 90}) {
            QTest::addRow("cloud, ratio %.0f, alpha %d", dpr, alpha) << wide << under << whole << dpr << alpha;
            QTest::addRow("crossing, ratio %.0f, alpha %d", dpr, alpha) << rising << falling << whole << dpr << alpha;
            QTest::addRow("crossing in a clip, ratio %.0f, alpha %d", dpr, alpha)
                << rising << falling << QRectF(20.4, 15.5, 70.2, 40) << dpr << alpha;
        }
    }
}

// The cloud between two lines: drawPolygon without antialiasing, but for a pixel here and there
// on its edges, which the lines cover.
void CoverageRasterTest::fillsBandsAsTheRasterEngine()
{
    QFETCH(QPolygonF, upper);
    QFETCH(QPolygonF, lower);
    QFETCH(QRectF, clip);
    QFETCH(double, dpr);
    QFETCH(int, alpha);
    QColor colour = kColour;
    colour.setAlpha(alpha);
    QPolygonF polygon = upper;
    // Walks the lower line backwards, so the outline goes right along the upper line and returns
    // left along the lower one. In forward order the outline would cut across the band.
    for (qsizetype i = lower.size(); i-- > 0;)
        polygon.append(lower[i]);
    QImage expected = backdrop(dpr);
    {
        QPainter painter(&expected);
        painter.setClipRect(clip);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        // Where the lines cross, the outline crosses itself, and each lobe between two crossings
        // is filled by the default odd-even rule.
        painter.drawPolygon(polygon);
    }
    QImage actual = backdrop(dpr);
    {
        QPainter painter(&actual);
        auto raster = CoverageRaster::on(painter, clip);
        QVERIFY(raster);
        raster->fillBand(upper, lower, colour);
    }
    QVERIFY(expected != backdrop(dpr));
    // The backdrop leaves no pixel empty, so the share is taken over the whole image here: 1 % of
    // 120 x 80 is 96 pixels at ratio 1.
    QVERIFY(alike(expected, actual, Bounds{1, 0.01, 0.01}, u"band"_s));
    // Nothing outside the clip.
    const QRect device(QPoint(qRound(clip.left() * dpr), qRound(clip.top() * dpr)),
                       QPoint(qRound(clip.right() * dpr) - 1, qRound(clip.bottom() * dpr) - 1));
    // device holds inclusive corners, hence the - 1 on the far sides. At ratio 1 the clip from x =
    // 20.4 to 90.6 becomes columns 20 to 90.
    const QImage untouched = backdrop(dpr);
    for (int y = 0; y < actual.height(); ++y) {
        for (int x = 0; x < actual.width(); ++x) {
            if (!device.contains(x, y) && actual.pixel(x, y) != untouched.pixel(x, y))
                QFAIL(qPrintable(u"painted outside the clip at %1, %2"_s.arg(x).arg(y)));
        }
    }
}

void CoverageRasterTest::blendsImagesAsTheRasterEngine_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QRectF>("clip");
    QTest::addColumn<double>("opacity");
    QTest::newRow("inside") << QPoint(30, 20) << QRectF(0, 0, kWidth, kHeight) << 1.0;
    // The sprite covers x from 30 to 54 and y from 20 to 36, so this clip cuts it on the left and
    // at the bottom.
    QTest::newRow("cut by the clip") << QPoint(30, 20) << QRectF(35.5, 10, 40, 18) << 1.0;
    // Six columns hang out on the left and 70 + 16 - 80 = 6 rows at the bottom, so the copy has to
    // start inside the sprite and stop early.
    QTest::newRow("out over the image's edges") << QPoint(-6, 70) << QRectF(0, 0, kWidth, kHeight) << 1.0;
    QTest::newRow("at half opacity") << QPoint(30, 20) << QRectF(0, 0, kWidth, kHeight) << 0.5;
}

// A kept text mark goes in as drawImage at a whole device pixel puts it.
void CoverageRasterTest::blendsImagesAsTheRasterEngine()
{
    QFETCH(QPoint, at);
    QFETCH(QRectF, clip);
    QFETCH(double, opacity);
    QImage sprite(24, 16, QImage::Format_ARGB32_Premultiplied);
    sprite.fill(Qt::transparent);
    {
        // Antialiased edges and a translucent fill give the sprite many alpha values between 0 and
        // 200, not just full and empty.
        QPainter painter(&sprite);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(0, 160, 90, 200));
        painter.setPen(QPen(QColor(250, 250, 250), 1.3));
        painter.drawRoundedRect(QRectF(1.5, 1.5, 20, 12), 3, 3);
    }
    QImage expected = backdrop(1);
    {
        QPainter painter(&expected);
        painter.setClipRect(clip);
        painter.setOpacity(opacity);
        painter.drawImage(at, sprite);
    }
    QImage actual = backdrop(1);
    {
        QPainter painter(&actual);
        // blendImage takes no opacity of its own, so it has to come from the painter, and it is
        // set before on() is called.
        painter.setOpacity(opacity);
        auto raster = CoverageRaster::on(painter, clip);
        QVERIFY(raster);
        // The backdrop has ratio 1, so the logical point that drawImage takes and the device pixel
        // meant here are the same.
        raster->blendImage(sprite, at);
    }
    QVERIFY(expected != backdrop(1));
    QCOMPARE_LE(largestDifference(expected, actual), 1);
}

void CoverageRasterTest::textMarksFromKeptCopiesLookPaintedDirectly_data()
{
    QTest::addColumn<int>("shape");
    QTest::addColumn<bool>("filled");
    QTest::addColumn<double>("dpr");
    for (const double dpr : {1.0, 2.0}) {
        QTest::addRow("filled bubble, ratio %.0f", dpr) << int(MarkShape::TextBubble) << true << dpr;
        QTest::addRow("outlined bubble, ratio %.0f", dpr) << int(MarkShape::TextBubble) << false << dpr;
        QTest::addRow("badge, ratio %.0f", dpr) << int(MarkShape::TextBadge) << true << dpr;
    }
}

// Text marks into an image come from kept copies, placed to a quarter of a device pixel; into a
// pixmap they are painted one by one. Both give the same marks: a copy in the wrong place, at the
// wrong ratio or of another mark shows as whole pixels of difference.
void CoverageRasterTest::textMarksFromKeptCopiesLookPaintedDirectly()
{
    QFETCH(int, shape);
    QFETCH(bool, filled);
    QFETCH(double, dpr);
    // All marks go through one MarkRenderData, which the three draws below share unchanged.
    MarkRenderData data;
    data.clip = QRectF(2, 2, 110, 70);
    for (int i = 0; i < 12; ++i) {
        PointMark mark;
        mark.shape = MarkShape(shape);
        // The colour alternates while the text "13" returns every third mark, at i = 0, 3, 6 and
        // 9. The same text therefore appears in both colours, and a copy reused for the wrong
        // colour would show.
        mark.colour = i % 2 ? QColor(0x26, 0xA6, 0x9A) : QColor(0xEF, 0x53, 0x50);
        mark.size = 13;
        mark.fontSize = 9;
        // One-digit and two-digit texts are mixed, so marks with different contents have to be
        // kept apart.
        mark.text = QString::number(i % 3 == 0 ? 13 : i + 1);
        mark.filled = filled;
        mark.offset = QPointF(0, i % 2 ? -9.3 : 9.3);
        // Steps of 0.37 px reach every quarter of a pixel; the last ones run out of the clip.
        data.marks.push_back(MarkItem{QPointF(8.2 + i * 9.37, 36.1 + (i % 3) * 0.29), mark});
    }
    // One text cache and one renderer serve all three draws, so what the first frame leaves behind
    // is there for the second.
    TextMetricsCache texts;
    const MarkRenderer renderer;
    QImage image = blank(dpr);
    {
        QPainter painter(&image);
        renderer.draw(painter, data, dpr, texts);
    }
    // Twice: the second frame takes every mark from the copies.
    QImage again = blank(dpr);
    {
        QPainter painter(&again);
        renderer.draw(painter, data, dpr, texts);
    }
    // Exact equality: a mark taken from a kept copy must look the same as in the frame that made
    // the copy.
    QCOMPARE(again, image);
    QPixmap pixmap(image.size());
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        renderer.draw(painter, data, dpr, texts);
    }
    const QImage direct = pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The pixmap must hold ink, since two blank pictures would count as alike.
    QVERIFY(direct != blank(dpr));
    // The bounds allow 64 levels, more than for lines, because a copy sits on a grid of quarter
    // pixels and its edges may be shaded differently from a mark painted at its exact place. The
    // share and ink limits are tighter in return.
    QVERIFY(alike(direct, image, {64, 0.1, 0.05}, u"marks"_s));
}

QTEST_MAIN(CoverageRasterTest)
#include "test_coverage_raster.moc"
