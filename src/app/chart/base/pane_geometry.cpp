/*
 * Takes the reserved sides off a pane's size, stopping at zero.
 */
#include "chart/base/pane_geometry.h"

#include <algorithm>

namespace vantorel {

QRectF PaneGeometry::plotRect() const
{
    return QRectF(left, top, std::max(size.width() - left - right, 0.0), std::max(size.height() - top - bottom, 0.0));
}

} // namespace vantorel
