/*
 * Turns a text into a QR symbol and paints it. The constructor encodes once through moduleImage(),
 * which keeps one pixel per module, and paintEvent() only scales that image. A library that cannot
 * be loaded, an empty text and a failed encoding all end as a null image.
 */
#include "account/second_factor/qr_code_view.h"

#include <memory>

#include <QLibrary>
#include <QPainter>

#include <qrencode.h>

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {

// libqrencode is loaded when the first code is drawn, not at the program's start: only the
// authenticator set-up needs it.
struct QrEncoder
{
    using Encode = QRcode *(*)(const char *, int, QRecLevel, QRencodeMode, int);
    using Free = void (*)(QRcode *);
    // Either both pointers are set or neither is.
    Encode encode = nullptr;
    Free free = nullptr;
};

// The static is initialised once, even with several threads calling. A failed load is remembered
// too, so later codes do not try again.
const QrEncoder &qrEncoder()
{
    static const QrEncoder encoder = [] {
        QrEncoder loaded;
        // Asks for major version 4. The casts below are unchecked, so the declared signatures must
        // match that library.
        QLibrary library(u"qrencode"_s, 4);
        if (!library.load())
            return loaded;
        loaded.encode = reinterpret_cast<QrEncoder::Encode>(library.resolve("QRcode_encodeString"));
        loaded.free = reinterpret_cast<QrEncoder::Free>(library.resolve("QRcode_free"));
        // One missing function counts as no library, which lets moduleImage() test encode alone.
        if (!loaded.encode || !loaded.free)
            return QrEncoder{};
        return loaded; // the library stays loaded: QLibrary does not unload on destruction
    }();
    return encoder;
}

} // namespace

QrCodeView::QrCodeView(const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_modules(moduleImage(text))
{
    setObjectName(u"authenticator_qr_code"_s);
    setFixedSize(kSide, kSide);
}

QImage QrCodeView::moduleImage(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    if (utf8.isEmpty())
        return {};
    const QrEncoder &encoder = qrEncoder();
    if (!encoder.encode)
        return {};
    // Version 0 lets the library choose the size, and the final 1 keeps upper and lower case
    // distinct. The symbol is released by the library's own function on every return path.
    const std::unique_ptr<QRcode, QrEncoder::Free> code(
        encoder.encode(utf8.constData(), 0, QR_ECLEVEL_L, QR_MODE_8, 1), encoder.free);
    if (!code)
        return {};
    const int width = code->width;
    // A mono image stores colour indexes: 0 is white and 1 is black, which is what paintEvent()
    // tests for.
    QImage image(width, width, QImage::Format_Mono);
    image.setColor(0, qRgb(255, 255, 255));
    image.setColor(1, qRgb(0, 0, 0));
    for (int y = 0; y < width; ++y) {
        // Modules are stored row by row, and only the lowest bit of each byte says whether the
        // module is black.
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, (code->data[y * width + x] & 0x01) ? 1 : 0);
    }
    return image;
}

QSize QrCodeView::sizeHint() const
{
    return {kSide, kSide};
}

void QrCodeView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (m_modules.isNull())
        return;
    // Whole pixels per module keep the squares crisp; what is left widens the margin evenly.
    const int count = m_modules.width();
    // At 224 pixels the area is 224 - 20 = 204. A symbol of 33 modules gets 204 / 33 = 6 pixels
    // each, so 198 are drawn and 13 are left on either side.
    const int area = qMin(width(), height()) - 2 * kMargin;
    const int module = qMax(1, area / count);
    const int drawn = module * count;
    const int left = (width() - drawn) / 2;
    const int top = (height() - drawn) / 2;
    for (int y = 0; y < count; ++y) {
        for (int x = 0; x < count; ++x) {
            if (m_modules.pixelIndex(x, y) == 1)
                painter.fillRect(left + x * module, top + y * module, module, module, Qt::black);
        }
    }
}

} // namespace vantorel
