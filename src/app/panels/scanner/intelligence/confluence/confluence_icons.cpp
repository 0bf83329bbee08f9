/*
 * Paints one of four small line icons with plain QPainter strokes. paintConfluenceIcon() maps a 24
 * by 24 unit square onto the caller's box, picks the strokes by exact, upper-case direction text
 * and puts the painter back as it was; the figure of eight comes from a path helper.
 */
#include "panels/scanner/intelligence/confluence/confluence_icons.h"

#include <QPainter>
#include <QPainterPath>

namespace vantorel {
namespace {
QPainterPath loop()
{
    // Two lobes meeting at the centre, as one closed figure of eight.
    QPainterPath path;
    path.moveTo(12, 12);
    path.cubicTo(14.5, 8.5, 17, 7.5, 18.5, 7.5);
    path.cubicTo(21, 7.5, 22.5, 9.5, 22.5, 12);
    path.cubicTo(22.5, 14.5, 21, 16.5, 18.5, 16.5);
    path.cubicTo(17, 16.5, 14.5, 15.5, 12, 12);
    path.cubicTo(9.5, 8.5, 7, 7.5, 5.5, 7.5);
    path.cubicTo(3, 7.5, 1.5, 9.5, 1.5, 12);
    path.cubicTo(1.5, 14.5, 3, 16.5, 5.5, 16.5);
    path.cubicTo(7, 16.5, 9.5, 15.5, 12, 12);
    return path;
}
} // namespace

void paintConfluenceIcon(QPainter &painter, const QRectF &box, const QString &direction, const QColor &color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.topLeft());
    // The pen is scaled along with the shape, so its 2.2 units become 1.1 pixels in a 12-pixel
    // box, and a box that is not square stretches the strokes too.
    painter.scale(box.width() / 24.0, box.height() / 24.0);
    painter.setPen(QPen(color, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    if (direction == u"BULLISH") {
        painter.drawPolyline(QPolygonF{{3, 17}, {9, 11}, {13, 15}, {21, 7}});
        painter.drawPolyline(QPolygonF{{15, 7}, {21, 7}, {21, 13}});
    } else if (direction == u"BEARISH") {
        painter.drawPolyline(QPolygonF{{3, 7}, {9, 13}, {13, 9}, {21, 17}});
        painter.drawPolyline(QPolygonF{{15, 17}, {21, 17}, {21, 11}});
    } else if (direction == u"ALL") {
        painter.drawPath(loop());
    } else {
        painter.drawEllipse(QPointF(12, 12), 9, 9);
        painter.drawLine(QPointF(8, 12), QPointF(16, 12));
    }
    painter.restore();
}

} // namespace vantorel
