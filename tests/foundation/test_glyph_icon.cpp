/*
 * Renders the glyph icons into images and inspects the pixels: their colour, empty corners,
 * sharpness at a doubled pixel ratio, distinct drawings and the faded disabled state. The loops
 * reach the glyphs by casting 0 to kGlyphCount - 1 to Glyph, so the enum must stay without gaps
 * and the count must keep up with it. Pixmaps need a GUI application, which QTEST_MAIN provides.
 */
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTest>

#include "foundation/widgets/glyph_icon.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// The channels differ widely (18, 160, 230), so swapped channels or a black default would show up.
const QColor kTone(0x12, 0xA0, 0xE6);

QImage imageOf(const QIcon &icon, int size, QIcon::Mode mode = QIcon::Normal)
{
    // The fixed ratio of 1.0 gives size by size real pixels whatever the screen, and one common
    // format lets images made in different ways be compared with ==.
    return icon.pixmap(QSize(size, size), 1.0, mode).toImage().convertToFormat(QImage::Format_ARGB32);
}

// The strongest alpha tells how solid a drawing is at its densest spot: 0 for a blank image, 255
// for full cover.
int maxAlpha(const QImage &image)
{
    int best = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            best = std::max(best, qAlpha(image.pixel(x, y)));
    return best;
}
} // namespace

class GlyphIconTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void drawsOnlyInTheGivenColour_data()
    {
        QTest::addColumn<int>("glyph");
        QTest::addColumn<int>("size");
        for (int glyph = 0; glyph < kGlyphCount; ++glyph)
            for (const int size : {24, 48})
                QTest::addRow("glyph %d at %d px", glyph, size) << glyph << size;
    }

    void drawsOnlyInTheGivenColour()
    {
        QFETCH(int, glyph);
        QFETCH(int, size);
        const QIcon icon = glyphIcon(Glyph(glyph), kTone);
        QVERIFY(!icon.isNull());
        const QImage image = imageOf(icon, size);
        QCOMPARE(image.size(), QSize(size, size));

        // Transparent corners show that the glyph has no filled background and does not run into
        // the edge.
        for (const QPoint corner : {QPoint(0, 0), QPoint(size - 1, 0), QPoint(0, size - 1), QPoint(size - 1, size - 1)})
            QCOMPARE(qAlpha(image.pixel(corner)), 0);

        int solid = 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const QRgb pixel = image.pixel(x, y);
                // Faint edge pixels are skipped because premultiplied storage rounds their colour:
                // at alpha 10 a channel comes back in steps of about 25, at 128 in steps of about
                // 2, which the tolerance of 3 below absorbs.
                if (qAlpha(pixel) < 128)
                    continue;
                // Any colour but the tone means a shape escaped the tint.
                const bool tone = std::abs(qRed(pixel) - kTone.red()) <= 3 && std::abs(qGreen(pixel) - kTone.green()) <= 3
                    && std::abs(qBlue(pixel) - kTone.blue()) <= 3;
                QVERIFY2(tone, qPrintable(u"pixel %1,%2 is %3"_s.arg(x).arg(y).arg(QColor(pixel).name())));
                // Without a count of solid pixels an empty image would pass, since the colour
                // check would have nothing to look at.
                if (qAlpha(pixel) >= 250)
                    ++solid;
            }
        }
        QVERIFY2(solid > 0, "no fully covered pixel: the drawing is missing or too faint");
    }

    void isSharpAtDoublePixelRatio()
    {
        for (int glyph = 0; glyph < kGlyphCount; ++glyph) {
            const QIcon icon = glyphIcon(Glyph(glyph), kTone);
            const QImage single = imageOf(icon, 48);

            // 24 by 24 at ratio 2.0 holds 48 by 48 real pixels and must equal the icon drawn at
            // 48. A 24-pixel image scaled up would be blurred and differ.
            const QPixmap doubled = icon.pixmap(QSize(24, 24), 2.0);
            QCOMPARE(doubled.deviceIndependentSize(), QSizeF(24, 24));
            QImage doubledImage = doubled.toImage().convertToFormat(QImage::Format_ARGB32);
            doubledImage.setDevicePixelRatio(1.0);
            QVERIFY2(doubledImage == single, qPrintable(QString::number(glyph)));

            QImage painted(48, 48, QImage::Format_ARGB32_Premultiplied);
            painted.setDevicePixelRatio(2.0);
            painted.fill(Qt::transparent);
            {
                // The block ends the painter before the image is changed and read below, so all
                // drawing has reached it.
                QPainter painter(&painted);
                icon.paint(&painter, QRect(0, 0, 24, 24));
            }
            painted.setDevicePixelRatio(1.0);
            QVERIFY2(painted.convertToFormat(QImage::Format_ARGB32) == single, qPrintable(QString::number(glyph)));
        }
    }

    void everyGlyphHasItsOwnDrawing()
    {
        QList<QImage> images;
        for (int glyph = 0; glyph < kGlyphCount; ++glyph)
            images.append(imageOf(glyphIcon(Glyph(glyph), kTone), 24));
        // b starts after a, so each pair is compared once and no glyph is compared with itself.
        for (int a = 0; a < images.size(); ++a)
            for (int b = a + 1; b < images.size(); ++b)
                QVERIFY2(images[a] != images[b], qPrintable(u"glyphs %1 and %2 look the same"_s.arg(a).arg(b)));
    }

    void countEndsAtTheLastGlyph()
    {
        // The first value past the count must give a null icon. A glyph added to the enum and
        // drawn without raising kGlyphCount would appear here and fail, instead of being passed
        // over by the loops above.
        QVERIFY(glyphIcon(Glyph(kGlyphCount), kTone).isNull());
    }

    void disabledIconsFade()
    {
        const QIcon icon = glyphIcon(Glyph::Settings, kTone);
        const int normal = maxAlpha(imageOf(icon, 24));
        const int disabled = maxAlpha(imageOf(icon, 24, QIcon::Disabled));
        // Faded but not gone: with a normal peak of 255 the disabled one must lie between 1 and
        // 126.
        QVERIFY(disabled > 0);
        QVERIFY(disabled < normal / 2);
    }
};

QTEST_MAIN(GlyphIconTest)
#include "test_glyph_icon.moc"
