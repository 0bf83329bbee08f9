/*
 * Draws the line icons in code, in whatever colour the caller asks for, instead of loading image
 * files. alertIcon() prepares a transparent pixmap of 24 × 4 = 96 pixels a side and scales the
 * painter by 4, so draw() can work in grid units. The colour is baked into the result, so a caller
 * has to ask for a new icon when its theme changes.
 */
#include "alerts/price_alert_tile_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace vantorel {
namespace {
// Drawn on a 24-unit grid at this many device pixels a unit, enough for ratio-2 screens.
constexpr int kScale = 4;

void draw(QPainter &p, AlertIcon icon, const QColor &color)
{
    // Two grid units wide, which is about 1.8 pixels when the icon is shown at 22 pixels.
    QPen pen(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (icon) {
    case AlertIcon::TrendingUp:
        p.drawPolyline(QPolygonF{{3, 17}, {9, 11}, {13, 15}, {21, 7}});
        p.drawPolyline(QPolygonF{{15, 7}, {21, 7}, {21, 13}});
        break;
    case AlertIcon::TrendingDown:
        // TrendingUp mirrored about y = 12: each y becomes 24 - y, so 17 turns into 7. Change both
        // shapes together.
        p.drawPolyline(QPolygonF{{3, 7}, {9, 13}, {13, 9}, {21, 17}});
        p.drawPolyline(QPolygonF{{15, 17}, {21, 17}, {21, 11}});
        break;
    case AlertIcon::Add:
        p.drawLine(QPointF(5, 12), QPointF(19, 12));
        p.drawLine(QPointF(12, 5), QPointF(12, 19));
        break;
    case AlertIcon::Remove:
        p.drawLine(QPointF(5, 12), QPointF(19, 12));
        break;
    case AlertIcon::Warning: {
        QPainterPath triangle;
        triangle.moveTo(12, 3);
        triangle.lineTo(22, 20);
        triangle.lineTo(2, 20);
        triangle.closeSubpath();
        p.drawPath(triangle);
        p.drawLine(QPointF(12, 9), QPointF(12, 14));
        // The round cap turns this point into a dot two units wide, from y = 16 to 18, clear of
        // the stroke above, whose cap ends at 15.
        p.drawPoint(QPointF(12, 17));
        break;
    }
    case AlertIcon::ChevronDown:
        p.drawPolyline(QPolygonF{{6, 9}, {12, 15}, {18, 9}});
        break;
    }
}
} // namespace

QIcon alertIcon(AlertIcon icon, const QColor &color)
{
    QPixmap pixmap(24 * kScale, 24 * kScale);
    // A new pixmap's contents are undefined, so it is cleared before drawing.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(kScale, kScale);
    draw(painter, icon, color);
    // Painting has to end before the icon takes its copy of the pixmap.
    painter.end();
    return QIcon(pixmap);
}

} // namespace vantorel
