/*
 * Draws a small medal from three layers, back to front: a dark ribbon, an amber disc and a lighter
 * circle. Every coordinate is a fraction of the width, so the shape scales with the square, and
 * the painter's state is restored at the end.
 */
#include "dashboard/tables/premium_medal.h"

#include <QPainter>
#include <QPainterPath>

namespace vantorel {

void paintPremiumMedal(QPainter &painter, const QRectF &square)
{
    const QColor amber(0xFF, 0xC1, 0x07);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double s = square.width();
    // Two ribbon tails above a disc with a star-like centre.
    QPainterPath ribbon;
    ribbon.moveTo(square.left() + s * 0.25, square.top());
    ribbon.lineTo(square.left() + s * 0.45, square.top() + s * 0.45);
    ribbon.lineTo(square.left() + s * 0.55, square.top() + s * 0.45);
    ribbon.lineTo(square.left() + s * 0.75, square.top());
    ribbon.lineTo(square.left() + s * 0.62, square.top());
    ribbon.lineTo(square.left() + s * 0.5, square.top() + s * 0.25);
    ribbon.lineTo(square.left() + s * 0.38, square.top());
    ribbon.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(amber.darker(130));
    painter.drawPath(ribbon);
    // The disc starts at 0.38 of the side while the ribbon reaches down to 0.45, so it hides the
    // ribbon's lower ends.
    const QRectF disc(square.left() + s * 0.2, square.top() + s * 0.38, s * 0.6, s * 0.6);
    painter.setBrush(amber);
    painter.drawEllipse(disc);
    painter.setBrush(amber.lighter(140));
    painter.drawEllipse(disc.adjusted(s * 0.18, s * 0.18, -s * 0.18, -s * 0.18));
    painter.restore();
}

} // namespace vantorel
