/*
 * Cuts a polygon to a rectangle one side at a time, each pass working on the points the previous
 * one left. In a pass inside() sorts the corners and crossing() supplies a new point wherever an
 * outline segment changes sides.
 */
#include "chart/drawings/shape_clipping.h"

#include <cmath>

namespace vantorel {
namespace {

enum class Edge { Left, Right, Top, Bottom };

// Points exactly on a side count as inside, so a polygon that touches the rectangle's border keeps
// those corners.
bool inside(QPointF p, Edge edge, const QRectF &r)
{
    switch (edge) {
    case Edge::Left:
        return p.x() >= r.left();
    case Edge::Right:
        return p.x() <= r.right();
    case Edge::Top:
        return p.y() >= r.top();
    case Edge::Bottom:
        return p.y() <= r.bottom();
    }
    return true;
}

QPointF crossing(QPointF a, QPointF b, Edge edge, const QRectF &r)
{
    if (edge == Edge::Left || edge == Edge::Right) {
        const double x = edge == Edge::Left ? r.left() : r.right();
        // The divisor is not zero, because the caller asks only for segments whose ends lie on
        // different sides. From x = 2 to x = 10 with the side at 4, t is 2 / 8 = 0.25.
        const double t = (x - a.x()) / (b.x() - a.x());
        return {x, a.y() + (b.y() - a.y()) * t};
    }
    const double y = edge == Edge::Top ? r.top() : r.bottom();
    const double t = (y - a.y()) / (b.y() - a.y());
    return {a.x() + (b.x() - a.x()) * t, y};
}

} // namespace

QPolygonF clippedPolygon(const QPolygonF &polygon, const QRectF &rect)
{
    QPolygonF current = polygon;
    // The loop below joins the last point to the first itself, so a repeated closing point would
    // only add a segment of no length.
    if (current.size() > 1 && current.front() == current.back())
        current.removeLast();
    for (Edge edge : {Edge::Left, Edge::Right, Edge::Top, Edge::Bottom}) {
        if (current.size() < 3)
            return {};
        QPolygonF next;
        next.reserve(current.size() + 4);
        for (qsizetype i = 0; i < current.size(); ++i) {
            const QPointF a = current[i];
            const QPointF b = current[(i + 1) % current.size()];
            const bool inA = inside(a, edge, rect);
            const bool inB = inside(b, edge, rect);
            if (inA)
                next.append(a);
            // A segment going out adds its start and the crossing; one coming in adds the crossing
            // alone, and its end follows as the next start.
            if (inA != inB)
                next.append(crossing(a, b, edge, rect));
        }
        current = std::move(next);
    }
    return current.size() >= 3 ? current : QPolygonF();
}

} // namespace vantorel
