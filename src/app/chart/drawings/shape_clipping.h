#pragma once

#include <optional>

#include <QLineF>
#include <QPolygonF>
#include <QRectF>

namespace vantorel {

// The part of a segment inside a rectangle (its edges included), or none.
std::optional<QLineF> clippedSegment(QLineF segment, const QRectF &rect);

// A polygon cut to a rectangle (the covered area is kept exactly); fewer than three points when
// nothing is left.
QPolygonF clippedPolygon(const QPolygonF &polygon, const QRectF &rect);

} // namespace vantorel
