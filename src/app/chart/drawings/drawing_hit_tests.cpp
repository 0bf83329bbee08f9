/*
 * Decides which drawing, if any, lies under a pointer offset, and whether the drawing layer should
 * take the pointer. hitTestDrawings() asks first about the selected Fibonacci drawing and then
 * lets the active tool decide. hitTestDrawing() tries the drawings from the top down through
 * hits(), which goes from handles to the trend line to the tool's own shape and then its segments.
 * The tests share the mapper in the paint state and the segments from the geometry code, so they
 * follow what is painted.
 */
#include "chart/drawings/drawing_hit_tests.h"

#include <algorithm>
#include <cmath>

#include "chart/drawings/drawing_geometry.h"

namespace vantorel {
namespace {

constexpr double kLineTolerance = 10;
constexpr double kBandSlack = 1e-6;
constexpr double kBoxGrowth = 8;
constexpr double kTextBoxWidth = 180;
constexpr double kTextBoxHeight = 70;

// Needs both points present. A drawing without stored settings is judged by the default ones.
bool onTrendLine(const ChartCoordinateMapper &mapper, const ChartDrawing &d, QPointF offset)
{
    if (d.tool() != DrawingTool::Fibonacci || !d.fib().value_or(FibonacciSettings()).trend())
        return false;
    const QPointF p0 = mapper.pointToOffset(d.points()[0]);
    const QPointF p1 = mapper.pointToOffset(d.points()[1]);
    return distanceToSegment(offset, p0, p1) < kLineTolerance;
}

// Squared, so that the thousand segments of a long pen need no square root each.
double squaredDistanceToSegment(QPointF p, QPointF a, QPointF b)
{
    const double vx = b.x() - a.x();
    const double vy = b.y() - a.y();
    const double lengthSquared = vx * vx + vy * vy;
    double t = 0;
    if (lengthSquared != 0)
        t = std::clamp(((p.x() - a.x()) * vx + (p.y() - a.y()) * vy) / lengthSquared, 0.0, 1.0);
    const double dx = p.x() - (a.x() + vx * t);
    const double dy = p.y() - (a.y() + vy * t);
    return dx * dx + dy * dy;
}

// The segments between consecutive points, without building the segment list.
bool nearPolyline(const ChartCoordinateMapper &mapper, const ChartDrawing &d, QPointF offset)
{
    // Every segment lies between the highest and the lowest point's y: a pointer farther than
    // the tolerance above or below that band is near none of them, and the points go unmapped.
    // The band is widened by a millionth of a pixel for the rounding of points between the ends.
    const auto [lowest, highest] = std::minmax_element(
        d.points().cbegin(), d.points().cend(),
        [](const DrawingPoint &a, const DrawingPoint &b) { return a.price < b.price; });
    const double y0 = mapper.priceToY(lowest->price);
    const double y1 = mapper.priceToY(highest->price);
    // With ends at y 100 and 200, offsets at or beyond about 90 and 210 are rejected here. If a
    // price maps to a non-finite y, the band means nothing and the full test runs instead.
    if (std::isfinite(y0) && std::isfinite(y1)
        && (offset.y() <= std::min(y0, y1) - kLineTolerance - kBandSlack
            || offset.y() >= std::max(y0, y1) + kLineTolerance + kBandSlack))
        return false;
    const QList<QPointF> p = mapper.pointsToOffsets(d.points());
    for (qsizetype i = 1; i < p.size(); ++i) {
        // Both sides are squared: the distance is compared with 100, and exactly 10 px away is a
        // miss.
        if (squaredDistanceToSegment(offset, p[i - 1], p[i]) < kLineTolerance * kLineTolerance)
            return true;
    }
    return false;
}

bool hits(const DrawingPaintState &state, const ChartDrawing &d, QPointF offset)
{
    const ChartCoordinateMapper &mapper = state.mapper;
    if (d.points().isEmpty())
        return false;
    // Handles are tried before the shape because they reach farther: 12 px, or 22 px for
    // Fibonacci, against 10 px for a line.
    if (state.selectedId && d.id() == *state.selectedId && handleIndexAt(mapper, d, offset))
        return true;
    // The segment list of a Fibonacci drawing holds only its level lines, so the trend line needs
    // its own test.
    if (onTrendLine(mapper, d, offset))
        return true;
    const double x = offset.x();
    const double y = offset.y();
    switch (d.tool()) {
    case DrawingTool::Text: {
        const QPointF p0 = mapper.pointToOffset(d.points()[0]);
        // The anchor is the box's top left corner. The box has a fixed size whatever the text, and
        // text yields no segments, so a miss here is final.
        if (p0.x() <= x && x < p0.x() + kTextBoxWidth && p0.y() <= y && y < p0.y() + kTextBoxHeight)
            return true;
        break;
    }
    case DrawingTool::Measure:
    case DrawingTool::DatePriceRange:
    case DrawingTool::PriceRange: {
        const QPointF p0 = mapper.pointToOffset(d.points()[0]);
        const QPointF p1 = mapper.pointToOffset(d.points()[1]);
        // The whole inside counts, not just the outline. A miss still goes on to the segment test,
        // whose 10 px reach exceeds the 8 px growth: a pointer 9 px left of a price range's left
        // edge is a hit.
        if (std::min(p0.x(), p1.x()) - kBoxGrowth <= x && x < std::max(p0.x(), p1.x()) + kBoxGrowth
            && std::min(p0.y(), p1.y()) - kBoxGrowth <= y && y < std::max(p0.y(), p1.y()) + kBoxGrowth)
            return true;
        break;
    }
    case DrawingTool::DateRange: {
        const double x0 = mapper.pointToOffset(d.points()[0]).x();
        const double x1 = mapper.pointToOffset(d.points()[1]).x();
        // Only x is compared, so the band between the two dates is hit at any height.
        if (std::min(x0, x1) - kBoxGrowth <= x && x <= std::max(x0, x1) + kBoxGrowth)
            return true;
        break;
    }
    case DrawingTool::Pen:
    case DrawingTool::AngleRuler:
        return nearPolyline(mapper, d, offset);
    default:
        break;
    }
    const QList<QLineF> segments = drawingSegments(mapper, d);
    return std::any_of(segments.begin(), segments.end(), [&](const QLineF &s) {
        return distanceToSegment(offset, s.p1(), s.p2()) < kLineTolerance;
    });
}

} // namespace

std::optional<ChartDrawing> hitTestDrawing(const DrawingPaintState &state, QPointF offset)
{
    // Paint order is walked backwards so that the topmost match wins. Locked drawings are found
    // too, unlike in hitTestSelectedFibonacci().
    for (auto it = state.drawings.crbegin(); it != state.drawings.crend(); ++it) {
        if (hits(state, *it, offset))
            return *it;
    }
    return std::nullopt;
}

std::optional<ChartDrawing> hitTestSelectedFibonacci(const DrawingPaintState &state, QPointF offset)
{
    const DrawingTool tool = state.activeTool;
    if (tool != DrawingTool::Cross && tool != DrawingTool::Cursor && tool != DrawingTool::Fibonacci)
        return std::nullopt;
    if (!state.selectedId)
        return std::nullopt;
    for (const ChartDrawing &d : state.drawings) {
        if (d.id() != *state.selectedId || d.tool() != DrawingTool::Fibonacci || d.locked() || d.points().size() < 2)
            continue;
        if (handleIndexAt(state.mapper, d, offset) || onTrendLine(state.mapper, d, offset))
            return d;
    }
    return std::nullopt;
}

bool hitTestDrawings(const DrawingPaintState &state, QPointF offset)
{
    // Comes before the tool switch so that the selected Fibonacci drawing can be grabbed even with
    // the cross tool, which otherwise leaves every pointer to the chart.
    if (hitTestSelectedFibonacci(state, offset))
        return true;
    switch (state.activeTool) {
    case DrawingTool::Cross:
        return false;
    case DrawingTool::Cursor:
        return hitTestDrawing(state, offset).has_value();
    // The remaining tools claim the pointer at any offset, whether or not a drawing is there.
    default:
        return true;
    }
}

} // namespace vantorel
