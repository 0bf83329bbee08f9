/*
 * Fills rectangles in list order, later ones over earlier ones, with hard edges because
 * antialiasing is off; the clip stays set on the painter.
 */
#include "chart/base/rect_renderer.h"

#include <QPainter>

#include "chart/base/render_data.h"

namespace vantorel {

void RectRenderer::draw(QPainter &painter, const RectRenderData &data, double) const
{
    painter.setClipRect(data.clip);
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const auto &item : data.rects)
        painter.fillRect(item.rect, item.fill);
}

} // namespace vantorel
