/*
 * Computes where a box goes near its anchor, horizontally first, then above or below.
 */
#include "chart/base/anchored_box_layout.h"

#include <algorithm>

namespace vantorel {

QPointF anchoredBoxPosition(QSizeF container, QSizeF box, QPointF anchor, double margin)
{
    const double m = margin;
    // The inner max keeps clamp's bounds in order when the box is too wide; it then starts at the
    // margin.
    const double x = std::clamp(anchor.x() - box.width() / 2, m, std::max(m, container.width() - box.width() - m));
    const double lowestTop = std::max(m, container.height() - box.height() - m);
    const double above = anchor.y() - box.height() - m;
    const double y = above >= m ? above : std::min(anchor.y() + m, lowestTop);
    return {x, std::clamp(y, m, lowestTop)};
}

} // namespace vantorel
