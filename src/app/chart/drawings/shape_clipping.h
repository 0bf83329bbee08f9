#pragma once

#include <QPolygonF>
#include <QRectF>

namespace vantorel {

// A polygon cut to a rectangle (the covered area is kept exactly); fewer than three points when
// nothing is left.
QPolygonF clippedPolygon(const QPolygonF &polygon, const QRectF &rect);

} // namespace vantorel
