/*
 * Turns a drawing's time and price points into line segments and grab handles in pane offsets. The
 * mapper converts the points first, then drawingSegments() picks the shape by tool, with helpers
 * for the channel and Fibonacci cases. Lines that run on past their points are cut to the pane by
 * extendedLineInView(). Handles follow a separate path: handleIndexAt() walks the indexes that
 * handleCount() allows and measures the distance to each handlePosition(). Nothing is cached, so
 * results hold only for the mapper passed in.
 */
#include "chart/drawings/drawing_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "chart/drawings/chart_coordinate_mapper.h"

namespace vantorel {
namespace {

constexpr double kTiny = 1e-9;
constexpr double kFibonacciHandleRadius = 22;
constexpr double kHandleRadius = 12;

void addPolyline(QList<QLineF> &out, const QList<QPointF> &p, bool closed)
{
    for (qsizetype i = 0; i + 1 < p.size(); ++i)
        out.append(QLineF(p[i], p[i + 1]));
    // Two points already share their one segment, so closing starts at three.
    if (closed && p.size() > 2)
        out.append(QLineF(p.back(), p.front()));
}

// Falls back to the plain segment when the line misses the pane or the points coincide, so callers
// get exactly one line each time, possibly an off-screen one.
QLineF lineInViewOrItself(QPointF a, QPointF b, QSizeF pane)
{
    return extendedLineInView(a, b, pane).value_or(QLineF(a, b));
}

void addChannel(QList<QLineF> &out, const QList<QPointF> &p, QSizeF pane)
{
    // Finds the base line's y at point 2's x; the gap to point 2 is the shift for the parallel
    // line. With points (0,100), (100,50) and (50,25), yb is 75 and the shift is (0,-50), so the
    // parallel runs from (0,50) to (100,0) and passes through point 2. The middle line uses half
    // the shift.
    const double dx = p[1].x() - p[0].x();
    QPointF d;
    // NaN marks a vertical base line and sends the isfinite test below to the sideways branch,
    // avoiding a division by almost zero.
    const double yb = std::fabs(dx) < kTiny ? std::numeric_limits<double>::quiet_NaN()
                                            : p[0].y() + (p[1].y() - p[0].y()) / dx * (p[2].x() - p[0].x());
    if (std::isfinite(yb)) {
        d = QPointF(0, p[2].y() - yb);
    } else {
        // Both base points on one pixel column: the base line is vertical, so the parallel line
        // is shifted sideways through point 2 instead of by an infinite height.
        d = QPointF(p[2].x() - p[0].x(), 0);
    }
    out.append(lineInViewOrItself(p[0], p[1], pane));
    out.append(lineInViewOrItself(p[0] + d, p[1] + d, pane));
    out.append(lineInViewOrItself(p[0] + d / 2, p[1] + d / 2, pane));
}

void addFibonacci(QList<QLineF> &out, const ChartCoordinateMapper &mapper, const ChartDrawing &drawing,
                  const QList<QPointF> &p)
{
    const FibonacciSettings settings = drawing.fib().value_or(FibonacciSettings());
    const double w = mapper.size().width();
    const double left = settings.extendLeft() ? 0 : std::min(p[0].x(), p[1].x());
    const double right = settings.extendRight() ? w : std::max(p[0].x(), p[1].x());
    // Tested before clamping: a span wholly outside the pane would otherwise collapse to
    // zero-length lines on its edge.
    if (right < 0 || left > w)
        return;
    const double price0 = drawing.points()[0].price;
    const double price1 = drawing.points()[1].price;
    const double x0 = std::clamp(left, 0.0, w);
    const double x1 = std::clamp(right, 0.0, w);
    for (const FibonacciLevel &level : settings.levels()) {
        if (!level.enabled())
            continue;
        // Ratio 0 lies at the second point's price and ratio 1 at the first's. From 100 to 200, a
        // ratio of 0.25 gives 175. Ratios outside 0 to 1 land beyond the two points.
        const double y = mapper.priceToY(price1 + (price0 - price1) * level.ratio());
        out.append(QLineF(x0, y, x1, y));
    }
}

} // namespace

QList<QPointF> screenPoints(const ChartCoordinateMapper &mapper, const ChartDrawing &drawing)
{
    return mapper.pointsToOffsets(drawing.points());
}

QList<QLineF> drawingSegments(const ChartCoordinateMapper &mapper, const ChartDrawing &drawing)
{
    const QList<QPointF> p = screenPoints(mapper, drawing);
    const QSizeF pane = mapper.size();
    QList<QLineF> out;
    // The cases below index the points directly and depend on this check; a drawing still being
    // placed yields no segments.
    if (p.isEmpty() || p.size() < pointsNeeded(drawing.tool()))
        return out;
    switch (drawing.tool()) {
    case DrawingTool::Horizontal:
        out.append(QLineF(0, p[0].y(), pane.width(), p[0].y()));
        break;
    case DrawingTool::Text:
    case DrawingTool::Cursor:
    case DrawingTool::Cross:
        break;
    case DrawingTool::DatePriceRange:
    case DrawingTool::PriceRange: {
        const double l = std::min(p[0].x(), p[1].x());
        const double r = std::max(p[0].x(), p[1].x());
        const double t = std::min(p[0].y(), p[1].y());
        const double b = std::max(p[0].y(), p[1].y());
        out.append(QLineF(l, t, r, t));
        out.append(QLineF(r, t, r, b));
        out.append(QLineF(r, b, l, b));
        out.append(QLineF(l, b, l, t));
        break;
    }
    case DrawingTool::DateRange:
        out.append(QLineF(p[0].x(), 0, p[0].x(), pane.height()));
        out.append(QLineF(p[1].x(), 0, p[1].x(), pane.height()));
        break;
    case DrawingTool::Fibonacci:
        addFibonacci(out, mapper, drawing, p);
        break;
    case DrawingTool::Channel:
        addChannel(out, p, pane);
        break;
    case DrawingTool::LongPosition:
    case DrawingTool::ShortPosition:
        // Three horizontal lines at the heights of points 0, 1 and 2. All span the x range of
        // points 0 and 1, so point 2's x has no effect.
        for (int i = 0; i < 3; ++i)
            out.append(QLineF(p[0].x(), p[i].y(), p[1].x(), p[i].y()));
        break;
    case DrawingTool::Triangle:
        addPolyline(out, p, true);
        break;
    case DrawingTool::Pen:
    case DrawingTool::AngleRuler:
    case DrawingTool::Measure:
        addPolyline(out, p, false);
        break;
    }
    return out;
}

std::optional<QLineF> extendedLineInView(QPointF a, QPointF b, QSizeF pane)
{
    const QPointF d = b - a;
    // Coinciding points give no direction to extend. Past this check at least one axis has a
    // usable delta, so finite input bounds t on that axis.
    if (d.x() * d.x() + d.y() * d.y() < kTiny)
        return std::nullopt;
    double tMin = -std::numeric_limits<double>::infinity();
    double tMax = std::numeric_limits<double>::infinity();
    const double starts[2] = {a.x(), a.y()};
    const double deltas[2] = {d.x(), d.y()};
    const double limits[2] = {pane.width(), pane.height()};
    // Writes the line as a + d * t and narrows t to the range inside the pane on both axes. For
    // a=(10,10), b=(20,20) and a 100 by 50 pane, x allows -1 to 9 and y allows -1 to 4, so the
    // result runs from (0,0) to (50,50).
    for (int axis = 0; axis < 2; ++axis) {
        const double start = starts[axis];
        const double delta = deltas[axis];
        // The line is parallel to this axis's borders: it is either outside them for its whole
        // length or not limited by them.
        if (delta == 0 || std::fabs(delta) < kTiny) {
            if (start < 0 || start > limits[axis])
                return std::nullopt;
            continue;
        }
        const double t1 = -start / delta;
        const double t2 = (limits[axis] - start) / delta;
        tMin = std::max(tMin, std::min(t1, t2));
        tMax = std::min(tMax, std::max(t1, t2));
    }
    // An empty range means the line passes the pane by, as when it cuts across beyond a corner.
    if (tMax < tMin || !std::isfinite(tMin) || !std::isfinite(tMax))
        return std::nullopt;
    return QLineF(a + d * tMin, a + d * tMax);
}

double distanceToSegment(QPointF p, QPointF a, QPointF b)
{
    const QPointF v = b - a;
    const double lengthSquared = v.x() * v.x() + v.y() * v.y();
    // Projects p onto the segment and clamps to its ends. From (0,0) to (10,0), the point (13,4)
    // gives t=1.3, clamped to 1, and a distance of 5. A zero-length segment keeps t=0 and measures
    // to a.
    double t = 0;
    if (lengthSquared != 0)
        t = std::clamp(QPointF::dotProduct(p - a, v) / lengthSquared, 0.0, 1.0);
    const QPointF nearest = a + v * t;
    return std::sqrt((p.x() - nearest.x()) * (p.x() - nearest.x()) + (p.y() - nearest.y()) * (p.y() - nearest.y()));
}

int handleCount(const ChartDrawing &drawing)
{
    switch (drawing.tool()) {
    case DrawingTool::Pen:
        return drawing.points().isEmpty() ? 0 : 1;
    case DrawingTool::LongPosition:
    case DrawingTool::ShortPosition:
        // An incomplete position has no handles, which keeps handlePosition() from reading missing
        // points.
        return drawing.points().size() >= 3 ? 4 : 0;
    default:
        return static_cast<int>(drawing.points().size());
    }
}

// The index must be below handleCount(). For positions, handles 0 to 2 sit at the first point's x
// on the three price levels, and handle 3 sits on the entry level at the second point's x, where
// it marks the width.
QPointF handlePosition(const ChartCoordinateMapper &mapper, const ChartDrawing &drawing, int index)
{
    const QList<DrawingPoint> &points = drawing.points();
    if (drawing.tool() == DrawingTool::LongPosition || drawing.tool() == DrawingTool::ShortPosition) {
        const QPointF entry = mapper.pointToOffset(points[0]);
        switch (index) {
        case 1:
            return {entry.x(), mapper.priceToY(points[1].price)};
        case 2:
            return {entry.x(), mapper.priceToY(points[2].price)};
        case 3:
            return {mapper.pointToOffset(points[1]).x(), entry.y()};
        default:
            return entry;
        }
    }
    return mapper.pointToOffset(points[index]);
}

std::optional<int> handleIndexAt(const ChartCoordinateMapper &mapper, const ChartDrawing &drawing, QPointF offset)
{
    // Starts as the grab radius and then shrinks to the nearest distance so far, so one comparison
    // serves both limits.
    double best = drawing.tool() == DrawingTool::Fibonacci ? kFibonacciHandleRadius : kHandleRadius;
    std::optional<int> found;
    const int count = handleCount(drawing);
    for (int i = 0; i < count; ++i) {
        const QPointF h = handlePosition(mapper, drawing, i);
        const double distance = std::sqrt((h.x() - offset.x()) * (h.x() - offset.x()) + (h.y() - offset.y()) * (h.y() - offset.y()));
        if (distance < best) {
            best = distance;
            found = i;
        }
    }
    return found;
}

} // namespace vantorel
