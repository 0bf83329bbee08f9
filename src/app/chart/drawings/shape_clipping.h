#pragma once

#include <optional>

#include <QLineF>
#include <QPolygonF>
#include <QRectF>

namespace vantorel {

// Inside a rectangle or on its edges.
inline bool insideOrOnEdge(QPointF p, const QRectF &r)
{
    return p.x() >= r.left() && p.x() <= r.right() && p.y() >= r.top() && p.y() <= r.bottom();
}

// The part of a segment inside a rectangle (its edges included), or none.
std::optional<QLineF> clippedSegment(QLineF segment, const QRectF &rect);

// A polygon cut to a rectangle (the covered area is kept exactly); fewer than three points when
// nothing is left.
QPolygonF clippedPolygon(const QPolygonF &polygon, const QRectF &rect);

} // namespace vantorel
