#include "panels/scanner/painters/breakout_legend_marker_painter.h"

#include <QPainter>

#include "chart/base/text_metrics_cache.h"

namespace vantorel {

BreakoutLegendMarkerPainter::BreakoutLegendMarkerPainter(const BreakoutDotStyle &style)
    : m_style(style)
{
}

void BreakoutLegendMarkerPainter::paint(QPainter &painter, QSizeF size) const
{
    // Dot marks lay out no text; the cache is only what paintMark asks for.
    TextMetricsCache noTexts(1);
    painter.save();
    paintMark(painter, pointMarkOf(m_style), QPointF(size.width() / 2, size.height() / 2), noTexts);
    painter.restore();
}

bool BreakoutLegendMarkerPainter::shouldRepaint(const BreakoutLegendMarkerPainter &old) const
{
    return !(m_style == old.m_style);
}

} // namespace vantorel
