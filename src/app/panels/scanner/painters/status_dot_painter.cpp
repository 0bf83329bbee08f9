/*
 * Draws one filled circle in the middle of the box it is given. The radius is fixed at
 * construction and does not follow the box.
 */
#include "panels/scanner/painters/status_dot_painter.h"

#include <QPainter>

namespace vantorel {

StatusDotPainter::StatusDotPainter(const QColor &color, double radius)
    : m_color(color)
    , m_radius(radius)
{
}

void StatusDotPainter::paint(QPainter &painter, QSizeF size) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    painter.drawEllipse(QPointF(size.width() / 2, size.height() / 2), m_radius, m_radius);
    painter.restore();
}

// Compares only what the painter itself holds; a changed box size does not show up here.
bool StatusDotPainter::shouldRepaint(const StatusDotPainter &old) const
{
    return m_color != old.m_color || m_radius != old.m_radius;
}

} // namespace vantorel
