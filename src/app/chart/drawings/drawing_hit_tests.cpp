#include "chart/drawings/drawing_hit_tests.h"

#include <algorithm>

#include "chart/drawings/drawing_geometry.h"

namespace vantorel {
namespace {

constexpr double kLineTolerance = 10;
constexpr double kBoxGrowth = 8;
constexpr double kTextBoxWidth = 180;
constexpr double kTextBoxHeight = 70;

bool onTrendLine(const ChartCoordinateMapper &mapper, const ChartDrawing &d, QPointF offset)
{
    if (d.tool() != DrawingTool::Fibonacci || !d.fib().value_or(FibonacciSettings()).trend())
        return false;
    const QPointF p0 = mapper.pointToOffset(d.points()[0]);
    const QPointF p1 = mapper.pointToOffset(d.points()[1]);
    return distanceToSegment(offset, p0, p1) < kLineTolerance;
}

bool hits(const DrawingPaintState &state, const ChartDrawing &d, QPointF offset)
{
    const ChartCoordinateMapper &mapper = state.mapper;
    if (d.points().isEmpty())
        return false;
    if (state.selectedId && d.id() == *state.selectedId && handleIndexAt(mapper, d, offset))
        return true;
    if (onTrendLine(mapper, d, offset))
        return true;
    const double x = offset.x();
    const double y = offset.y();
    switch (d.tool()) {
    case DrawingTool::Text: {
        const QPointF p0 = mapper.pointToOffset(d.points()[0]);
        if (p0.x() <= x && x < p0.x() + kTextBoxWidth && p0.y() <= y && y < p0.y() + kTextBoxHeight)
            return true;
        break;
    }
    case DrawingTool::Measure:
    case DrawingTool::DatePriceRange:
    case DrawingTool::PriceRange: {
        const QPointF p0 = mapper.pointToOffset(d.points()[0]);
        const QPointF p1 = mapper.pointToOffset(d.points()[1]);
        if (std::min(p0.x(), p1.x()) - kBoxGrowth <= x && x < std::max(p0.x(), p1.x()) + kBoxGrowth
            && std::min(p0.y(), p1.y()) - kBoxGrowth <= y && y < std::max(p0.y(), p1.y()) + kBoxGrowth)
            return true;
        break;
    }
    case DrawingTool::DateRange: {
        const double x0 = mapper.pointToOffset(d.points()[0]).x();
        const double x1 = mapper.pointToOffset(d.points()[1]).x();
        if (std::min(x0, x1) - kBoxGrowth <= x && x <= std::max(x0, x1) + kBoxGrowth)
            return true;
        break;
    }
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
    if (hitTestSelectedFibonacci(state, offset))
        return true;
    switch (state.activeTool) {
    case DrawingTool::Cross:
        return false;
    case DrawingTool::Cursor:
        return hitTestDrawing(state, offset).has_value();
    default:
        return true;
    }
}

} // namespace vantorel
