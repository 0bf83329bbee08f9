#pragma once

#include <QColor>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include "chart/indicators/smc/smc_overlay_render.h"

class QPainter;

namespace vantorel {

class TextMetricsCache;

// Draws one SMC label at its point: a rounded box of the label geometry filled with the
// background, then the colour at 20 %, edged in the colour at 90 %, the bold text centred in it.
class OverlayMarkDotPainter final
{
public:
    bool boxed = false;
    QString text;
    QColor colour;
    double fontSize = 10;
    QColor background;
    SmcLabelPlacement placement = SmcLabelPlacement::Center;

    // The text's own size at weight 700.
    QSizeF size(TextMetricsCache &texts) const;
    // The label's box in the coordinates of the point.
    QRectF boxAt(QPointF point, TextMetricsCache &texts) const;
    void paint(QPainter &painter, QPointF point, TextMetricsCache &texts) const;
};

} // namespace vantorel
