/*
 * Paints the zero line, then the score line in its two tones, then the marker of the hovered
 * reading on top. Segments and marker take their coordinates from the same geometry helpers, which
 * keeps the dot on the line. A missing list, or one with fewer than two values, leaves just the
 * zero line.
 */
#include "panels/trends/tracker/trend_sparkline_painter.h"

#include <QPainter>

#include "panels/trends/tracker/trend_sparkline_geometry.h"

namespace vantorel {
namespace {
constexpr double kLineWidth = 1.6;
constexpr double kDotRadius = 2.6;
constexpr double kMarkerOpacity = 0.45;
} // namespace

void TrendSparklinePainter::paint(QPainter &p, QSizeF size) const
{
    const double mid = size.height() / 2;
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(baseline, 1));
    p.drawLine(QPointF(0, mid), QPointF(size.width(), mid));
    if (!values || values->size() < 2)
        return;
    // Few pen changes: the up pieces first, then the down ones.
    const QList<SparklineSegment> segments = sparklineSegments(*values, size);
    for (const bool upPass : {true, false}) {
        p.setPen(QPen(upPass ? up : down, kLineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        for (const SparklineSegment &s : segments) {
            if (s.up == upPass)
                p.drawLine(s.from, s.to);
        }
    }
    // An index outside the current list draws no marker instead of reading past the end.
    if (hoveredIndex && *hoveredIndex >= 0 && *hoveredIndex < values->size()) {
        const double x = *hoveredIndex * sparklineStep(values->size(), size.width());
        QColor marker = highlight;
        marker.setAlphaF(float(kMarkerOpacity));
        p.setPen(QPen(marker, 1));
        p.drawLine(QPointF(x, 0), QPointF(x, size.height()));
        // Otherwise the translucent marker pen would outline the dot.
        p.setPen(Qt::NoPen);
        p.setBrush(highlight);
        p.drawEllipse(QPointF(x, sparklineY(values->at(*hoveredIndex), size.height())), kDotRadius, kDotRadius);
    }
}

bool TrendSparklinePainter::shouldRepaint(const TrendSparklinePainter &old) const
{
    // The tones are left out, so a caller that changes only colours must request the repaint
    // itself.
    return values != old.values || hoveredIndex != old.hoveredIndex;
}

} // namespace vantorel
