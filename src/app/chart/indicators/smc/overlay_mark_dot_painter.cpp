/*
 * Measures and draws one label: paint() takes its rectangle from boxAt(), which in turn gets the
 * text's extent from size().
 */
#include "chart/indicators/smc/overlay_mark_dot_painter.h"

#include <QPainter>

#include "chart/base/chart_font.h"
#include "chart/base/chart_theme.h"
#include "chart/base/text_metrics_cache.h"

namespace vantorel {

QSizeF OverlayMarkDotPainter::size(TextMetricsCache &texts) const
{
    // The same font as in paint(); if the two differ, the text no longer fits its box.
    return texts.size(chartFont(fontSize, 700), text);
}

QRectF OverlayMarkDotPainter::boxAt(QPointF point, TextMetricsCache &texts) const
{
    const SmcLabel label{boxed, colour, placement, text, 0, 0};
    const SmcLabelGeometry g = measureSmcLabel(label, fontSize, size(texts));
    // The offset leads from the point to the box's centre: point (100, 50), offset (0, -12) and a
    // 40 by 16 box give a rectangle from (80, 30) to (120, 46).
    const QPointF centre = point + g.centreOffset;
    return QRectF(centre.x() - g.size.width() / 2, centre.y() - g.size.height() / 2, g.size.width(), g.size.height());
}

void OverlayMarkDotPainter::paint(QPainter &painter, QPointF point, TextMetricsCache &texts) const
{
    const QRectF box = boxAt(point, texts);
    const double radius = 0.35 * fontSize;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    // The background goes down first, without an edge, so that the tint blends with it.
    painter.setBrush(background);
    painter.drawRoundedRect(box, radius, radius);
    painter.setBrush(withOpacity(colour, 0.2));
    painter.setPen(QPen(withOpacity(colour, 0.9), 1));
    painter.drawRoundedRect(box, radius, radius);
    painter.setPen(colour);
    painter.setFont(chartFont(fontSize, 700));
    painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, text);
    painter.restore();
}

} // namespace vantorel
