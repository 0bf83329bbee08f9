#pragma once

#include <optional>

#include <QLineF>
#include <QList>
#include <QPointF>

#include "chart/drawings/chart_drawing.h"

namespace vantorel {

class ChartCoordinateMapper;

// The drawing's points in pane offsets, in point order.
QList<QPointF> screenPoints(const ChartCoordinateMapper &mapper, const ChartDrawing &drawing);
// The lines the painter draws and the hit tests use, in pane offsets.
QList<QLineF> drawingSegments(const ChartCoordinateMapper &mapper, const ChartDrawing &drawing);
// The part of the infinite line through a and b inside the pane (0..W, 0..H), or none.
std::optional<QLineF> extendedLineInView(QPointF a, QPointF b, QSizeF pane);
double distanceToSegment(QPointF p, QPointF a, QPointF b);

// Four for the positions, one for a pen (its first point), else one per point.
int handleCount(const ChartDrawing &drawing);
QPointF handlePosition(const ChartCoordinateMapper &mapper, const ChartDrawing &drawing, int index);
// The nearest handle strictly within 22 px (Fibonacci) or 12 px, the lower index on a tie.
std::optional<int> handleIndexAt(const ChartCoordinateMapper &mapper, const ChartDrawing &drawing, QPointF offset);

} // namespace vantorel
