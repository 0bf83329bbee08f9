/*
 * Builds the Contact Us icons in a given colour, two from the shared account icons and the rest
 * painted as line art. contactIcon picks the source and, for a painted icon, hands drawn a
 * function that strokes the shape in 24-unit coordinates. drawn sets up pen, scale and smoothing
 * first, so the shape functions hold geometry alone.
 */
#include "settings/contact_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "foundation/widgets/tinted_icon.h"

namespace vantorel {
namespace {
// Drawn on the 24-unit grid of the shared icons, at a few sizes so they stay sharp.
QIcon drawn(const QColor &color, void (*draw)(QPainter &))
{
    QIcon icon;
    for (const int size : {16, 18, 20, 24, 32, 48}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // Scales the pen with the shape: its 2 units become about 1.3 pixels at size 16 and 4 at
        // size 48.
        painter.scale(size / 24.0, size / 24.0);
        painter.setPen(QPen(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        draw(painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

void drawCopy(QPainter &painter)
{
    painter.drawRoundedRect(QRectF(9, 9, 11, 12), 2, 2);
    // The back sheet stays open, as without a fill its hidden edges would show through the front
    // one. Its ends at y 5.5 and x 6.5 stop short of the front outline at 9.
    QPainterPath back;
    back.moveTo(15, 5.5);
    back.lineTo(15, 5);
    back.quadTo(15, 3, 13, 3);
    back.lineTo(6, 3);
    back.quadTo(4, 3, 4, 5);
    back.lineTo(4, 14);
    back.quadTo(4, 16, 6, 16);
    back.lineTo(6.5, 16);
    painter.drawPath(back);
}

void drawPaperClip(QPainter &painter)
{
    QPainterPath clip;
    clip.moveTo(16.5, 7);
    clip.lineTo(16.5, 17);
    // A negative sweep runs clockwise, here from (16.5, 17) round the bottom to (7.5, 17). arcTo
    // bridges any gap to the arc's start with a straight line, so each arc begins in line with the
    // stroke before it.
    clip.arcTo(QRectF(7.5, 12.5, 9, 9), 0, -180);
    clip.lineTo(7.5, 6);
    clip.arcTo(QRectF(7.5, 2.5, 6, 6), 180, -180);
    clip.lineTo(13.5, 16);
    clip.arcTo(QRectF(10.5, 14.5, 3, 3), 0, -180);
    clip.lineTo(10.5, 7);
    painter.drawPath(clip);
}

void drawUpload(QPainter &painter)
{
    painter.drawLine(QPointF(12, 4), QPointF(12, 15));
    const QPointF head[] = {{7.5, 8.5}, {12, 4}, {16.5, 8.5}};
    painter.drawPolyline(head, 3);
    const QPointF tray[] = {{4.5, 15}, {4.5, 19.5}, {19.5, 19.5}, {19.5, 15}};
    painter.drawPolyline(tray, 4);
}

void drawSend(QPainter &painter)
{
    const QPointF plane[] = {{3.5, 4}, {21, 12}, {3.5, 20}, {6.5, 12}};
    painter.drawPolygon(plane, 4);
    painter.drawLine(QPointF(6.5, 12), QPointF(13, 12));
}
} // namespace

QIcon contactIcon(ContactIcon icon, const QColor &color)
{
    switch (icon) {
    case ContactIcon::Email:
        return accountIcon(AccountIcon::Email, color);
    case ContactIcon::Copy:
        return drawn(color, drawCopy);
    case ContactIcon::PaperClip:
        return drawn(color, drawPaperClip);
    case ContactIcon::Upload:
        return drawn(color, drawUpload);
    case ContactIcon::Remove:
        return accountIcon(AccountIcon::Close, color);
    case ContactIcon::Send:
        return drawn(color, drawSend);
    }
    // Reached only by a value outside the enum, which gives a null icon.
    return {};
}

} // namespace vantorel
