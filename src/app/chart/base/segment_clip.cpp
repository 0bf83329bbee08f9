/*
 * Cuts a segment to a rectangle by narrowing a parameter range edge by edge, then turning what is
 * left back into points.
 */
#include "chart/base/segment_clip.h"

#include <algorithm>
#include <cmath>

namespace vantorel {

bool clipParameters(QPointF from, QPointF to, const QRectF &rect, double &t0, double &t1)
{
    const double dx = to.x() - from.x();
    const double dy = to.y() - from.y();
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {from.x() - rect.left(), rect.right() - from.x(), from.y() - rect.top(), rect.bottom() - from.y()};
    t0 = 0.0;
    t1 = 1.0;
    for (int k = 0; k < 4; ++k) {
        // Parallel to this edge: outside it nothing can remain, otherwise it sets no limit and the
        // division by zero is skipped.
        if (p[k] == 0.0) {
            if (q[k] < 0)
                return false;
            continue;
        }
        // From x -10 to 10 with the left edge at 0, t is -10 / -20, so t0 becomes 0.5.
        const double t = q[k] / p[k];
        if (p[k] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    return true;
}

std::optional<QLineF> clippedSegment(QLineF segment, const QRectF &rect)
{
    // Most segments asked about lie wholly inside.
    if (insideOrOnEdge(segment.p1(), rect) && insideOrOnEdge(segment.p2(), rect))
        return segment;
    double t0 = 0;
    double t1 = 1;
    if (!clipParameters(segment.p1(), segment.p2(), rect, t0, t1) || !std::isfinite(t0) || !std::isfinite(t1))
        return std::nullopt;
    const QPointF a = segment.p1();
    const QPointF d = segment.p2() - a;
    // Uncut ends are returned exactly, free of rounding.
    return QLineF(t0 == 0 ? a : a + d * t0, t1 == 1 ? segment.p2() : a + d * t1);
}

} // namespace vantorel
