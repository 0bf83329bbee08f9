#include "chart/base/polyline_renderer.h"

#include <QPainter>

#include "chart/base/render_data.h"

namespace vantorel {

void PolylineRenderer::draw(QPainter &painter, const PolylineRenderData &data, double) const
{
    painter.setClipRect(data.clip);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPen pen(data.brush.style() != Qt::NoBrush ? data.brush : QBrush(data.colour), data.width, Qt::SolidLine, data.cap,
             Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    if (data.dashed) {
        if (!data.dashes.isEmpty())
            painter.drawLines(data.dashes);
        return;
    }
    for (const auto &run : data.runs) {
        if (run.size() == 1)
            painter.drawPoint(run.front());
        else if (run.size() > 1)
            painter.drawPolyline(run);
    }
}

} // namespace vantorel
