#include <QTest>

#include <cmath>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include "chart/base/coverage_raster.h"
#include "chart/base/dash_pattern.h"
#include "chart/base/polyline_renderer.h"
#include "chart/base/render_data.h"

using namespace vantorel;
using namespace Qt::StringLiterals;

namespace {

constexpr int kWidth = 120;
constexpr int kHeight = 80;
const QColor kColour(0xFF, 0xA7, 0x26);

enum class Shape { Run, Dashes, Dots };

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
    double share = 0.0;
    double ink = 1.0;
};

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
            if (qAlpha(e[x]) == 0 && qAlpha(a[x]) == 0)
                continue;
            ++inked;
            const int d = std::max({std::abs(qAlpha(e[x]) - qAlpha(a[x])), std::abs(qRed(e[x]) - qRed(a[x])),
                                    std::abs(qGreen(e[x]) - qGreen(a[x])), std::abs(qBlue(e[x]) - qBlue(a[x]))});
            if (d > levels)
                ++differ;
            inkExpected += qAlpha(e[x]);
            inkActual += qAlpha(a[x]);
        }
    }
    return {inked ? double(differ) / double(inked) : 0.0, inkExpected > 0 ? inkActual / inkExpected : 1.0};
}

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
    const double steps[] = {1, -3, 4, -2, 2, 3, -4, -1, 2, -3};
    for (int i = 0; i < 40; ++i) {
        run.append(QPointF(8 + i * 2.6, y));
        y += steps[i % 10];
    }
    return run;
}

} // namespace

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
    void rendererPaintsImagesLikePixmaps_data();
    void rendererPaintsImagesLikePixmaps();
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
    QColor colour = kColour;
    colour.setAlpha(alpha);
    QList<QLineF> dashes;
    if (Shape(shape) == Shape::Dashes)
        appendDashes(dashes, points, DashPattern{4, 3}, &clip);

    QImage expected = blank(dpr);
    {
        QPainter painter(&expected);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setClipRect(clip);
        painter.setBrush(Qt::NoBrush);
        switch (Shape(shape)) {
        case Shape::Run:
            painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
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
    const Difference d = compare(expected, actual, 42);
    if (d.share > 0.15 || std::abs(d.ink - 1.0) > 0.1) {
        expected.save(u"%1/coverage-expected.png"_s.arg(QDir::tempPath()));
        actual.save(u"%1/coverage-actual.png"_s.arg(QDir::tempPath()));
    }
    QVERIFY2(d.share <= 0.15, qPrintable(u"%1 of the inked pixels differ"_s.arg(d.share)));
    QVERIFY2(std::abs(d.ink - 1.0) <= 0.1, qPrintable(u"ink ratio %1"_s.arg(d.ink)));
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

void CoverageRasterTest::appliesOnlyWhereItPaintsTheSame()
{
    QFETCH(QString, target);
    QFETCH(bool, applies);
    QImage image = blank(target == u"translated"_s ? 2.0 : 1.0,
                         target == u"rgb32"_s    ? QImage::Format_RGB32
                         : target == u"argb32"_s ? QImage::Format_ARGB32
                                                 : QImage::Format_ARGB32_Premultiplied);
    QPixmap pixmap(kWidth, kHeight);
    QPainter painter;
    if (target == u"pixmap"_s)
        painter.begin(&pixmap);
    else
        painter.begin(&image);
    if (target == u"translated"_s)
        painter.translate(3.5, -2);
    if (target == u"rotated"_s)
        painter.rotate(10);
    if (target == u"stretched"_s)
        painter.scale(2, 1);
    if (target == u"plus"_s)
        painter.setCompositionMode(QPainter::CompositionMode_Plus);
    QCOMPARE(CoverageRaster::on(painter, QRectF(0, 0, kWidth, kHeight)).has_value(), applies);
}

void CoverageRasterTest::clipRoundsAsTheRasterEngine_data()
{
    QTest::addColumn<QRectF>("clip");
    QTest::addColumn<double>("dpr");
    for (const double dpr : {1.0, 2.0}) {
        QTest::addRow("whole pixels, ratio %.0f", dpr) << QRectF(10, 5, 50, 30) << dpr;
        QTest::addRow("halves, ratio %.0f", dpr) << QRectF(10.5, 5.5, 50, 30) << dpr;
        QTest::addRow("fractions, ratio %.0f", dpr) << QRectF(10.3, 5.75, 50.6, 30.2) << dpr;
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
    painter.fillRect(QRectF(-50, -50, 400, 400), Qt::white);
    painter.end();
    QRect filled;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 0)
                filled |= QRect(x, y, 1, 1);
        }
    }
    QCOMPARE(raster->deviceClip(), filled);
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
    data.clip = QRectF(4, 4, 100, 70);
    data.dashed = dashed;
    if (dashed) {
        for (const auto &run : data.runs)
            appendDashes(data.dashes, run, DashPattern{4, 3}, &data.clip);
    }
    const PolylineRenderer renderer;
    QImage image = blank(dpr);
    {
        QPainter painter(&image);
        renderer.draw(painter, data, dpr);
    }
    QPixmap pixmap(image.size());
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        renderer.draw(painter, data, dpr);
    }
    const QImage viaQt = pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QVERIFY(viaQt != image);
    const Difference d = compare(viaQt, image, 42);
    QVERIFY2(d.share <= 0.15, qPrintable(u"%1 of the inked pixels differ"_s.arg(d.share)));
    QVERIFY2(std::abs(d.ink - 1.0) <= 0.1, qPrintable(u"ink ratio %1"_s.arg(d.ink)));
}

QTEST_MAIN(CoverageRasterTest)
#include "test_coverage_raster.moc"
