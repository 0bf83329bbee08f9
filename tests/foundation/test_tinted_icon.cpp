/*
 * Checks that an icon which draws its sizes on demand answers like a QIcon that was handed the
 * same six sizes as ready pixmaps. The reference is built from the tested icon itself, so that
 * comparison covers how sizes are picked, scaled and placed, and says nothing about the drawing
 * being right. A separate test therefore reads the pixels for colour and coverage, and another
 * compares cache keys to see that a copy reuses a pixmap already drawn.
 */
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTest>

#include "foundation/widgets/tinted_icon.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// Opaque, and different in each channel, so swapped channels would show when colour names are
// compared.
const QColor kTone(0x12, 0xA0, 0xE6);
// Must agree with the sizes the icon reports, because the reference is built from this list and
// its availableSizes are compared with the icon's.
constexpr int kDrawnSizes[] = {16, 18, 24, 32, 48, 64};
constexpr QIcon::Mode kModes[] = {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected};
constexpr QIcon::State kStates[] = {QIcon::Off, QIcon::On};

// A pixmap icon holding copies of the icon's six drawn sizes: what the icons were before they drew
// a size only when asked. Copies, so no pixmap cache entry is shared with the icon under test.
QIcon sixSizeIcon(const QIcon &icon)
{
    QIcon out;
    // Added without a mode or state, so each copy counts as Normal and Off, and QIcon derives the
    // other combinations from it.
    for (const int side : kDrawnSizes)
        out.addPixmap(QPixmap::fromImage(icon.pixmap(QSize(side, side), 1.0).toImage()));
    return out;
}

QImage imageOf(const QPixmap &pixmap)
{
    // QImage equality also needs equal formats. Premultiplying turns every fully transparent pixel
    // to zero, so a leftover colour under alpha 0 cannot cause a mismatch.
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QList<QSize> askedSizes()
{
    QList<QSize> sizes;
    // Runs past the largest drawn size, 64, so requests below, between, on and above the drawn
    // sizes are covered.
    for (int side = 1; side <= 80; ++side)
        sizes.append(QSize(side, side));
    for (const QSize odd : {QSize(20, 10), QSize(10, 30), QSize(70, 40), QSize(17, 50)})
        sizes.append(odd);
    return sizes;
}

QImage painted(const QIcon &icon, qreal ratio, const QRect &rect, Qt::Alignment alignment, QIcon::Mode mode,
               QIcon::State state)
{
    // The canvas is 100x100 in logical units: at ratio 1.5 it has 150x150 pixels, and callers keep
    // giving logical rectangles.
    QImage canvas(QSize(100, 100) * ratio, QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(ratio);
    // A new QImage holds uninitialised pixels, which would make two equal paintings differ.
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    icon.paint(&painter, rect, alignment, mode, state);
    return canvas;
}
} // namespace

class TintedIconTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void answersAsItsDrawnSizesWould_data()
    {
        QTest::addColumn<QIcon>("icon");
        QTest::addColumn<qreal>("ratio");
        const QList<std::pair<const char *, QIcon>> icons = {
            {"email", accountIcon(AccountIcon::Email, kTone)},
            {"lock", accountIcon(AccountIcon::Lock, kTone)},
            {"globe", accountIcon(AccountIcon::Globe, kTone)},
            {"device", featureIcon(FeatureIcon::Device, kTone)},
        };
        for (const auto &[name, icon] : icons) {
            for (const qreal ratio : {1.0, 1.5, 2.0, 3.0})
                QTest::addRow("%s at ratio %g", name, ratio) << icon << ratio;
        }
    }

    // Every pixmap, size and painting is the one the six-size pixmap icon gives, in every mode
    // and state and at every pixel ratio.
    void answersAsItsDrawnSizesWould()
    {
        QFETCH(QIcon, icon);
        QFETCH(qreal, ratio);
        const QIcon reference = sixSizeIcon(icon);
        QVERIFY(!icon.isNull());
        for (const QIcon::Mode mode : kModes) {
            for (const QIcon::State state : kStates) {
                QCOMPARE(icon.availableSizes(mode, state), reference.availableSizes(mode, state));
                for (const QSize size : askedSizes()) {
                    const QString at = u"%1x%2 mode %3 state %4"_s.arg(size.width()).arg(size.height()).arg(mode).arg(state);
                    QCOMPARE(icon.actualSize(size, mode, state), reference.actualSize(size, mode, state));
                    const QPixmap lazy = icon.pixmap(size, ratio, mode, state);
                    const QPixmap eager = reference.pixmap(size, ratio, mode, state);
                    // The same pixels under another ratio would be laid out at another size, so
                    // the ratio is compared as well.
                    QVERIFY2(lazy.devicePixelRatio() == eager.devicePixelRatio(), qPrintable(at));
                    QVERIFY2(imageOf(lazy) == imageOf(eager), qPrintable(at));
                }
                for (const QRect rect : {QRect(0, 0, 16, 16), QRect(3, 5, 20, 20), QRect(10, 10, 40, 24),
                                         QRect(0, 0, 90, 90), QRect(7, 2, 33, 61)}) {
                    // Alignment matters only where the drawing leaves room in the rectangle, as in
                    // the wide, tall and 90x90 ones.
                    for (const Qt::Alignment alignment : {Qt::Alignment(Qt::AlignCenter), Qt::AlignLeft | Qt::AlignTop}) {
                        QVERIFY2(painted(icon, ratio, rect, alignment, mode, state)
                                     == painted(reference, ratio, rect, alignment, mode, state),
                                 qPrintable(u"%1,%2 %3x%4"_s.arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height())));
                    }
                }
            }
        }
    }

    void drawsEachSizeInTheGivenColour()
    {
        const QIcon icon = accountIcon(AccountIcon::Email, kTone);
        for (const int side : kDrawnSizes) {
            const QImage image = icon.pixmap(QSize(side, side), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
            QCOMPARE(image.size(), QSize(side, side));
            int solid = 0;
            for (int y = 0; y < side; ++y) {
                for (int x = 0; x < side; ++x) {
                    const QRgb pixel = image.pixel(x, y);
                    // Partly covered edge pixels are skipped, since undoing the premultiplied
                    // alpha can round their colour.
                    if (qAlpha(pixel) < 255)
                        continue;
                    QCOMPARE(QColor(pixel).name(), kTone.name());
                    ++solid;
                }
            }
            QVERIFY2(solid > 0, "no fully covered pixel: the drawing is missing");
        }
    }

    // A copy of the icon, as a button's style option holds, draws from the same kept sizes.
    void copiesShareTheDrawnSizes()
    {
        const QIcon icon = accountIcon(AccountIcon::Lock, kTone);
        const qint64 first = icon.pixmap(QSize(24, 24), 1.0).cacheKey();
        QIcon copy = icon;
        // A plain copy shares its data with the original and would pass trivially; detaching gives
        // it its own before the keys are compared.
        copy.detach();
        QCOMPARE(copy.pixmap(QSize(24, 24), 1.0).cacheKey(), first);
    }
};

// The class is declared in a .cpp file, so its moc output has to be included after it.
QTEST_MAIN(TintedIconTest)
#include "test_tinted_icon.moc"
