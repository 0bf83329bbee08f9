/*
 * Turns an icon name and a colour into a QIcon by drawing line art at run time. The public
 * function prepares a scaled, transparent pixmap and an outline pen, and draw() then strokes the
 * chosen shape in grid units. Shapes therefore need no knowledge of the final size or colour.
 */
#include "panels/evidence/confirmation/confirmation_icons.h"

#include <cmath>

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace vantorel {
namespace {
// All drawings on a 24 by 24 grid.
void arrow(QPainter &p, QPointF from, QPointF to)
{
    p.drawLine(from, to);
    // Runs from the tip back to the tail, because setLength() and setAngle() keep a line's first
    // point fixed. Both barbs thus start at the tip. For an arrow from (6, 18) to (18, 6) the
    // shaft's angle is 225 degrees and the barbs lie at 255 and 195.
    const QLineF shaft(to, from);
    for (const double turn : {30.0, -30.0}) {
        QLineF head = shaft;
        head.setLength(6);
        head.setAngle(shaft.angle() + turn);
        p.drawLine(head);
    }
}

void draw(QPainter &p, ConfirmationIcon icon)
{
    // There is no default case, so a value without a case leaves the pixmap transparent.
    switch (icon) {
    case ConfirmationIcon::ArrowUpRight:
        arrow(p, {6, 18}, {18, 6});
        break;
    case ConfirmationIcon::ArrowDownRight:
        arrow(p, {6, 6}, {18, 18});
        break;
    case ConfirmationIcon::ArrowsLeftRight:
        arrow(p, {12, 12}, {3, 12});
        arrow(p, {12, 12}, {21, 12});
        break;
    case ConfirmationIcon::CheckCircle:
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.drawPolyline(QPolygonF({{8, 12.5}, {11, 15.5}, {16.5, 9}}));
        break;
    case ConfirmationIcon::SwapVertical:
        arrow(p, {8, 20}, {8, 4});
        arrow(p, {16, 4}, {16, 20});
        break;
    case ConfirmationIcon::StackedLines:
        p.drawPolyline(QPolygonF({{3, 17}, {9, 11}, {13, 14}, {21, 6}}));
        p.drawPolyline(QPolygonF({{3, 21}, {9, 16}, {13, 19}, {21, 11}}));
        break;
    case ConfirmationIcon::TimeLapse:
        p.drawEllipse(QPointF(12, 12), 9, 9);
        // Qt counts pie angles in sixteenths of a degree, anticlockwise from three o'clock. This
        // wedge starts at twelve and sweeps 120 degrees clockwise to four o'clock.
        p.drawPie(QRectF(7, 7, 10, 10), 90 * 16, -120 * 16);
        break;
    case ConfirmationIcon::Coin:
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.drawEllipse(QPointF(12, 12), 5, 5);
        break;
    case ConfirmationIcon::Hub:
        p.drawEllipse(QPointF(12, 12), 3, 3);
        for (const QPointF end : {QPointF(12, 3), QPointF(4, 18), QPointF(20, 18)}) {
            p.drawLine(QPointF(12, 12), end);
            p.drawEllipse(end, 2, 2);
        }
        break;
    case ConfirmationIcon::TrendUp:
        p.drawPolyline(QPolygonF({{3, 17}, {9, 11}, {13, 15}, {21, 7}}));
        p.drawPolyline(QPolygonF({{15, 7}, {21, 7}, {21, 13}}));
        break;
    case ConfirmationIcon::TrendDown:
        p.drawPolyline(QPolygonF({{3, 7}, {9, 13}, {13, 9}, {21, 17}}));
        p.drawPolyline(QPolygonF({{15, 17}, {21, 17}, {21, 11}}));
        break;
    case ConfirmationIcon::Shuffle:
        arrow(p, {4, 18}, {19, 5});
        arrow(p, {4, 6}, {19, 19});
        break;
    case ConfirmationIcon::Verified: {
        QPolygonF star;
        // Sixteen points 22.5 degrees apart alternate between radius 10 and 7.5, which makes a
        // badge with eight tips. The first point is (22, 12), the second about (18.9, 14.9).
        for (int i = 0; i < 16; ++i) {
            const double r = i % 2 ? 7.5 : 10;
            const double a = i * 3.14159265 / 8;
            star << QPointF(12 + r * std::cos(a), 12 + r * std::sin(a));
        }
        p.drawPolygon(star);
        p.drawPolyline(QPolygonF({{8.5, 12.5}, {11, 15}, {15.5, 9.5}}));
        break;
    }
    case ConfirmationIcon::Hourglass:
        // The corner order is deliberately crossed: two sides run diagonally and meet at (12, 12),
        // forming the waist. Listing the corners around the edge would give a plain rectangle.
        p.drawPolygon(QPolygonF({{6, 3}, {18, 3}, {6, 21}, {18, 21}}));
        break;
    case ConfirmationIcon::Eye: {
        QPainterPath eye;
        eye.moveTo(2, 12);
        // The control points at y 2 and 22 are not reached; the lids peak halfway, at y 7 and 17.
        eye.quadTo(12, 2, 22, 12);
        eye.quadTo(12, 22, 2, 12);
        p.drawPath(eye);
        p.drawEllipse(QPointF(12, 12), 3, 3);
        break;
    }
    case ConfirmationIcon::Warning:
        p.drawPolygon(QPolygonF({{12, 3}, {22, 20}, {2, 20}}));
        p.drawLine(QPointF(12, 9), QPointF(12, 14));
        // The round pen cap turns a single point into a visible dot.
        p.drawPoint(QPointF(12, 17));
        break;
    case ConfirmationIcon::Clock:
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.drawPolyline(QPolygonF({{12, 7}, {12, 12}, {16, 14}}));
        break;
    case ConfirmationIcon::Filter:
        p.drawPolygon(QPolygonF({{3, 4}, {21, 4}, {14, 12}, {14, 20}, {10, 18}, {10, 12}}));
        break;
    case ConfirmationIcon::Info:
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.drawLine(QPointF(12, 11), QPointF(12, 17));
        p.drawPoint(QPointF(12, 7.5));
        break;
    case ConfirmationIcon::CloudOff: {
        QPainterPath cloud;
        cloud.moveTo(6, 18);
        // Negative sweeps run clockwise. The first arc starts at (6, 18), where the path already
        // is, and arcTo() joins the following arcs with short lines. The last ends at (18, 18), so
        // closing the path draws the flat base.
        cloud.arcTo(QRectF(2, 10, 8, 8), 270, -180);
        cloud.arcTo(QRectF(6, 5, 11, 11), 160, -150);
        cloud.arcTo(QRectF(14, 10, 8, 8), 90, -180);
        cloud.closeSubpath();
        p.drawPath(cloud);
        p.drawLine(QPointF(3, 3), QPointF(21, 21));
        break;
    }
    case ConfirmationIcon::Leaderboard:
        // Top plus height is 20 for each bar, so they share a baseline.
        p.drawRect(QRectF(3, 12, 5, 8));
        p.drawRect(QRectF(9.5, 5, 5, 15));
        p.drawRect(QRectF(16, 9, 5, 11));
        break;
    case ConfirmationIcon::List:
        for (const double y : {6.0, 12.0, 18.0}) {
            p.drawPoint(QPointF(4, y));
            p.drawLine(QPointF(8, y), QPointF(21, y));
        }
        break;
    case ConfirmationIcon::Report:
        p.drawPolygon(QPolygonF({{8, 3}, {16, 3}, {21, 8}, {21, 16}, {16, 21}, {8, 21}, {3, 16}, {3, 8}}));
        p.drawLine(QPointF(12, 7.5), QPointF(12, 13));
        p.drawPoint(QPointF(12, 16.5));
        break;
    }
}
} // namespace

QIcon confirmationIcon(ConfirmationIcon icon, const QColor &color, int size)
{
    constexpr double kRatio = 2;
    // Twice the pixels in each direction keep the lines sharp on dense screens. A size of 18 gives
    // a 36 by 36 pixmap that still paints and lays out as 18.
    QPixmap pixmap(QSize(size, size) * kRatio);
    pixmap.setDevicePixelRatio(kRatio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Maps the 24-unit grid to the requested size, and the pen with it: at size 18 the factor is
    // 0.75, so the 2-unit line becomes 1.5 wide.
    p.scale(size / 24.0, size / 24.0);
    QPen pen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    // Without a brush, closed shapes such as polygons and the pie stay outlines.
    p.setBrush(Qt::NoBrush);
    draw(p, icon);
    // The painter has to release the pixmap before the icon takes it.
    p.end();
    return QIcon(pixmap);
}

} // namespace vantorel
