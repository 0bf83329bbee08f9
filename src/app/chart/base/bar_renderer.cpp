/*
 * Paints bars group by group, so the brush is set once for each group that has something to show;
 * a bar whose group index has no entry in data.groups is matched by no pass and stays unpainted.
 */
#include "chart/base/bar_renderer.h"

#include <vector>

#include <QPainter>

#include "chart/base/device_snap.h"
#include "chart/base/render_data.h"

namespace vantorel {

void BarRenderer::draw(QPainter &painter, const BarRenderData &data, double dpr) const
{
    painter.setClipRect(data.clip);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    std::vector<QRectF> rects;
    // Where bars overlap, a later group covers an earlier one, whatever their order in data.bars.
    for (int group = 0; group < static_cast<int>(data.groups.size()); ++group) {
        rects.clear();
        for (const auto &bar : data.bars) {
            if (bar.group != group)
                continue;
            const QRectF r = snappedRect(bar.rect.left(), bar.rect.top(), bar.rect.right(), bar.rect.bottom(), dpr, false);
            if (r.height() > 0)
                rects.push_back(r);
        }
        if (rects.empty())
            continue;
        painter.setBrush(data.groups[static_cast<std::size_t>(group)]);
        painter.drawRects(rects.data(), static_cast<int>(rects.size()));
    }
}

} // namespace vantorel
