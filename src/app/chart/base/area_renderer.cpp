#include "chart/base/area_renderer.h"

#include <QPainter>

#include "chart/base/render_data.h"

namespace vantorel {

void AreaRenderer::draw(QPainter &painter, const AreaRenderData &data, double) const
{
    painter.setPen(Qt::NoPen);
    for (const auto &area : data.areas) {
        if (area.polygon.size() < 3)
            continue;
        painter.setRenderHint(QPainter::Antialiasing, area.antialiased);
        painter.setClipRect(area.clip);
        painter.setBrush(area.brush);
        painter.drawPolygon(area.polygon);
    }
}

} // namespace vantorel
