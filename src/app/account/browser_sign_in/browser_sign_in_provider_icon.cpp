/*
 * Draws a provider's icon in code, as a circled initial for a known provider and a key for any
 * other. All measures are fractions of the pixmap's size, so the sizes put into one icon show the
 * same shape.
 */
#include "account/browser_sign_in/browser_sign_in_provider_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "l10n/api_message_texts.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
QPixmap drawGlyph(const QString &providerCode, const QColor &color, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The line grows with the icon: 1.5 pixels at size 18, 3 at size 36.
    QPen pen(color, size / 12.0);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const QRectF box(size * 0.1, size * 0.1, size * 0.8, size * 0.8);
    if (providerGlyph(providerCode) == ProviderGlyph::Monogram) {
        painter.drawEllipse(box);
        QFont font = painter.font();
        font.setBold(true);
        font.setPixelSize(qRound(size * 0.46));
        painter.setFont(font);
        painter.drawText(box, Qt::AlignCenter, signInProviderLabel(providerCode).left(1).toUpper());
        return pixmap;
    }
    // A key: a ring and a shaft with two teeth.
    const qreal ring = size * 0.34;
    painter.drawEllipse(QRectF(size * 0.1, size * 0.33, ring, ring));
    QPainterPath shaft;
    // The shaft starts at the ring's right edge, at half its height. At size 18 the ring spans 1.8
    // to 7.92 across, and y is 5.94 + 3.06 = 9, the middle of the pixmap.
    const qreal y = size * 0.33 + ring / 2;
    shaft.moveTo(size * 0.1 + ring, y);
    shaft.lineTo(size * 0.9, y);
    // Each moveTo begins a separate stroke, so the teeth hang from the shaft at 0.78 and 0.64 of
    // the width.
    shaft.moveTo(size * 0.78, y);
    shaft.lineTo(size * 0.78, y + size * 0.16);
    shaft.moveTo(size * 0.64, y);
    shaft.lineTo(size * 0.64, y + size * 0.12);
    painter.drawPath(shaft);
    return pixmap;
}
} // namespace

ProviderGlyph providerGlyph(const QString &providerCode)
{
    static const QStringList known{u"google"_s, u"apple"_s, u"microsoft"_s};
    return known.contains(providerCode.toLower()) ? ProviderGlyph::Monogram : ProviderGlyph::Key;
}

QIcon providerIcon(const QString &providerCode, const QColor &color)
{
    QIcon icon;
    // The doubled size gives high-density screens a sharp pixmap instead of an enlarged one.
    for (const int size : {18, 36})
        icon.addPixmap(drawGlyph(providerCode, color, size));
    return icon;
}

} // namespace vantorel
