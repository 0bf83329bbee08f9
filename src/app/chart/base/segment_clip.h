#pragma once

#include <optional>

#include <QLineF>
#include <QRectF>

namespace vantorel {

// Inside a rectangle or on its edges.
inline bool insideOrOnEdge(QPointF p, const QRectF &r)
{
    return p.x() >= r.left() && p.x() <= r.right() && p.y() >= r.top() && p.y() <= r.bottom();
}

// Liang-Barsky: the part [t0, t1] of from + t (to - from), 0 <= t0 <= t1 <= 1, that lies inside
// the rectangle or on its edges; false when none does.
bool clipParameters(QPointF from, QPointF to, const QRectF &rect, double &t0, double &t1);

// The part of a segment inside a rectangle (its edges included), or none.
std::optional<QLineF> clippedSegment(QLineF segment, const QRectF &rect);

} // namespace vantorel
