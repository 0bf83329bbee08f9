#pragma once

#include <QSizeF>

#include "panels/scanner/painters/breakout_dot_style.h"

class QPainter;

namespace vantorel {

// A legend swatch: one breakout marker centred in its box, drawn as the replay chart draws it.
class BreakoutLegendMarkerPainter final
{
public:
    explicit BreakoutLegendMarkerPainter(const BreakoutDotStyle &style);

    void paint(QPainter &painter, QSizeF size) const;
    bool shouldRepaint(const BreakoutLegendMarkerPainter &old) const;

private:
    BreakoutDotStyle m_style;
};

} // namespace vantorel
