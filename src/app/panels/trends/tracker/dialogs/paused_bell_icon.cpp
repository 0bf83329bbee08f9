/*
 * Draws a pause mark over the bell glyph at eight pixel sizes, from 16 to 64, and gathers the
 * results in one icon. Each size is painted on its own, so the bars are not scaled from another
 * bitmap.
 */
#include "panels/trends/tracker/dialogs/paused_bell_icon.h"

#include <QPainter>
#include <QPixmap>

#include "foundation/widgets/glyph_icon.h"

namespace vantorel {

QIcon pausedBellIcon(const QColor &color)
{
    const QIcon bell = glyphIcon(Glyph::NotificationsNone, color);
    QIcon icon;
    for (const int size : {16, 18, 22, 24, 32, 44, 48, 64}) {
        QPixmap pixmap = bell.pixmap(size, size);
        pixmap.setDevicePixelRatio(1);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // The pause bars sit in the lower right, cut out of the bell so they read on any fill.
        const double unit = size / 24.0;
        const QRectF mark(14 * unit, 13 * unit, 10 * unit, 11 * unit);
        // Clear mode wipes the pixels under the mark, where a transparent fill in SourceOver would
        // change nothing. SourceOver must be back before the bars are drawn.
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        painter.fillRect(mark, Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawRoundedRect(QRectF(16 * unit, 15 * unit, 2.4 * unit, 8 * unit), unit * 0.6, unit * 0.6);
        painter.drawRoundedRect(QRectF(20.6 * unit, 15 * unit, 2.4 * unit, 8 * unit), unit * 0.6, unit * 0.6);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace vantorel
