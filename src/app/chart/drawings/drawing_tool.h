#pragma once

#include <optional>

#include <QString>
#include <QStringView>

namespace vantorel {

// The drawing tools, in their stored order; Cursor and Cross are pointer modes, never a
// drawing's tool.
enum class DrawingTool {
    Cursor,
    Cross,
    Text,
    Pen,
    Horizontal,
    Channel,
    Triangle,
    Fibonacci,
    LongPosition,
    ShortPosition,
    DatePriceRange,
    PriceRange,
    DateRange,
    AngleRuler,
    Measure,
};

// The stored name ("longPosition").
QString drawingToolName(DrawingTool tool);
// The exact stored name only.
std::optional<DrawingTool> drawingToolFromName(QStringView name);
// 1, 2 or 3; 2 is the pen's minimum.
int pointsNeeded(DrawingTool tool);

} // namespace vantorel
