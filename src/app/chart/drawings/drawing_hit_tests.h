#pragma once

#include <optional>

#include <QList>
#include <QPointF>
#include <QString>

#include "chart/drawings/chart_coordinate_mapper.h"
#include "chart/drawings/chart_drawing.h"

namespace vantorel {

// What the painter paints with: the drawings in paint order (last is topmost), the active
// tool, the selection and this build's mapper.
struct DrawingPaintState
{
    QList<ChartDrawing> drawings;
    DrawingTool activeTool = DrawingTool::Cross;
    std::optional<QString> selectedId;
    ChartCoordinateMapper mapper;
};

// The topmost drawing under the offset. Points are mapped anew on every call.
std::optional<ChartDrawing> hitTestDrawing(const DrawingPaintState &state, QPointF offset);
// The selected, unlocked Fibonacci drawing when the offset is on a handle or its trend line,
// in the cross, cursor and Fibonacci tools only.
std::optional<ChartDrawing> hitTestSelectedFibonacci(const DrawingPaintState &state, QPointF offset);
// Whether the drawing layer takes a pointer at the offset; otherwise the chart below does.
bool hitTestDrawings(const DrawingPaintState &state, QPointF offset);

} // namespace vantorel
