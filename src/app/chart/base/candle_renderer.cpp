/*
 * Paints candle items in two passes, first the rising and then the falling ones, each with its
 * wicks below its bodies. A pass collects rectangles snapped to device pixels, then sends them to
 * a CoverageRaster if one is available for the painter, or else through the painter itself.
 */
#include "chart/base/candle_renderer.h"

#include <vector>

#include <QPainter>

#include "chart/base/coverage_raster.h"
#include "chart/base/device_snap.h"
#include "chart/base/render_data.h"

namespace vantorel {

void CandleRenderer::draw(QPainter &painter, const CandleRenderData &data, double dpr) const
{
    // Returns before the painter's clip, hint and pen are changed.
    if (data.items.empty())
        return;
    painter.setClipRect(data.clip);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    // Into an image the rectangles are written straight into its pixels: the raster engine costs
    // about a microsecond a rectangle, which at one candle per device column is most of a frame.
    std::optional<CoverageRaster> raster = CoverageRaster::on(painter, data.clip);
    std::vector<QRectF> wicks;
    std::vector<QRectF> bodies;
    wicks.reserve(data.items.size());
    bodies.reserve(data.items.size());
    // Where neighbouring candles overlap, the falling ones end up on top.
    for (const bool rising : {true, false}) {
        wicks.clear();
        bodies.clear();
        for (const auto &item : data.items) {
            if (item.rising != rising)
                continue;
            // item.x is the centre, so half the width goes to each side: x = 10 and width 2 give 9
            // to 11 before snapping.
            wicks.push_back(snappedRect(item.x - data.wickWidth / 2, item.wickTop, item.x + data.wickWidth / 2,
                                        item.wickBottom, dpr, true));
            bodies.push_back(snappedRect(item.x - data.bodyWidth / 2, item.bodyTop, item.x + data.bodyWidth / 2,
                                         item.bodyBottom, dpr, true));
        }
        // Each item adds one wick and one body, so this check covers both lists.
        if (bodies.empty())
            continue;
        // Keeps the colours and the order of the painter calls below, so both ways stack the
        // rectangles alike.
        if (raster) {
            const QColor &colour = rising ? data.rising : data.falling;
            raster->fillRects(wicks, colour);
            raster->fillRects(bodies, colour);
            continue;
        }
        painter.setBrush(rising ? data.rising : data.falling);
        painter.drawRects(wicks.data(), static_cast<int>(wicks.size()));
        painter.drawRects(bodies.data(), static_cast<int>(bodies.size()));
    }
}

} // namespace vantorel
