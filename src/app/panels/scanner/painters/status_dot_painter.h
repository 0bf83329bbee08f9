#pragma once

#include <QColor>
#include <QSizeF>

class QPainter;

namespace vantorel {

// A legend swatch: a filled dot of a colour and radius, centred in its box.
class StatusDotPainter final
{
public:
    StatusDotPainter(const QColor &color, double radius);

    void paint(QPainter &painter, QSizeF size) const;
    bool shouldRepaint(const StatusDotPainter &old) const;

private:
    QColor m_color;
    double m_radius;
};

} // namespace vantorel
