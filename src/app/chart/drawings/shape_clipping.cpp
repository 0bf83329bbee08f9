#include "chart/drawings/shape_clipping.h"

#include <algorithm>
#include <cmath>

namespace vantorel {
namespace {

enum class Edge { Left, Right, Top, Bottom };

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
        const double t = (x - a.x()) / (b.x() - a.x());
        return {x, a.y() + (b.y() - a.y()) * t};
    }
    const double y = edge == Edge::Top ? r.top() : r.bottom();
    const double t = (y - a.y()) / (b.y() - a.y());
    return {a.x() + (b.x() - a.x()) * t, y};
}

} // namespace

std::optional<QLineF> clippedSegment(QLineF segment, const QRectF &rect)
{
    // Most segments asked about lie wholly inside.
    if (insideOrOnEdge(segment.p1(), rect) && insideOrOnEdge(segment.p2(), rect))
        return segment;
    const QPointF a = segment.p1();
    const QPointF d = segment.p2() - a;
    double t0 = 0;
    double t1 = 1;
    const double p[4] = {-d.x(), d.x(), -d.y(), d.y()};
    const double q[4] = {a.x() - rect.left(), rect.right() - a.x(), a.y() - rect.top(), rect.bottom() - a.y()};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return std::nullopt;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return std::nullopt;
    }
    if (!std::isfinite(t0) || !std::isfinite(t1))
        return std::nullopt;
    return QLineF(t0 == 0 ? a : a + d * t0, t1 == 1 ? segment.p2() : a + d * t1);
}

QPolygonF clippedPolygon(const QPolygonF &polygon, const QRectF &rect)
{
    QPolygonF current = polygon;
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
            if (inA != inB)
                next.append(crossing(a, b, edge, rect));
        }
        current = std::move(next);
    }
    return current.size() >= 3 ? current : QPolygonF();
}

} // namespace vantorel
