#pragma once

#include <QList>

#include "chart/drawings/chart_drawing.h"

namespace vantorel {

// A pen stroke of at most maxPoints: the first and last points and evenly spaced ones between.
// A stroke that fits is returned as it is.
QList<DrawingPoint> thinPenStroke(const QList<DrawingPoint> &points, int maxPoints = kMaxDrawingPoints - 1);

} // namespace vantorel
