#include "chart/base/area_renderer.h"

#include <span>
#include <vector>

#include <QPainter>

#include "chart/base/coverage_raster.h"
#include "chart/base/render_data.h"

namespace vantorel {

namespace {

// Whether the polygon is a band between two lines of equal x: the upper line left to right, then
// the lower one right to left.
bool isBand(const QPolygonF &polygon)
{
    const qsizetype n = polygon.size() / 2;
    if (n < 2 || polygon.size() != 2 * n)
        return false;
    for (qsizetype i = 0; i < n; ++i) {
        if (polygon[i].x() != polygon[2 * n - 1 - i].x() || (i > 0 && !(polygon[i].x() > polygon[i - 1].x())))
            return false;
    }
    return true;
}

} // namespace

void AreaRenderer::draw(QPainter &painter, const AreaRenderData &data, double) const
{
    painter.setPen(Qt::NoPen);
    for (const auto &area : data.areas) {
        if (area.polygon.size() < 3)
            continue;
        // An aliased band of one colour goes straight into the pixels of an image: the raster
        // engine's polygon fill over a chart's cloud costs a few times as much.
        if (!area.antialiased && area.brush.style() == Qt::SolidPattern && isBand(area.polygon)) {
            if (auto raster = CoverageRaster::on(painter, area.clip)) {
                const qsizetype n = area.polygon.size() / 2;
                std::vector<QPointF> lower(area.polygon.rbegin(), area.polygon.rbegin() + n);
                raster->fillBand(std::span<const QPointF>(area.polygon.constData(), std::size_t(n)), lower,
                                 area.brush.color());
                continue;
            }
        }
        painter.setRenderHint(QPainter::Antialiasing, area.antialiased);
        painter.setClipRect(area.clip);
        painter.setBrush(area.brush);
        painter.drawPolygon(area.polygon);
    }
}

} // namespace vantorel
