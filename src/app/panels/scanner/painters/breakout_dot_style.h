#pragma once

#include <optional>

#include <QColor>
#include <QString>

#include "chart/base/point_mark.h"

namespace vantorel {

struct ThemeTokens;

enum class DotShape { Circle, Square };

// The marker of a breakout status, centred on its point. The stroke lies around the fill, so a
// marker covers its size plus the stroke on both sides.
struct BreakoutDotStyle
{
    DotShape shape = DotShape::Circle;
    QColor fill;
    // The radius of a circle, the side of a square.
    double size = 0.0;
    QColor strokeColor;
    double strokeWidth = 0.0;

    bool operator==(const BreakoutDotStyle &) const = default;
};

// WATCH, BREAKOUT, CONFIRMED and FAILED in any case; none for any other status. The failed ring
// takes the falling side's colour of the rising-colour choice in force.
std::optional<BreakoutDotStyle> breakoutDotStyle(const QString &status, const QColor &directionColor,
                                                 const ThemeTokens &colorScheme);

// The style as the chart base's point mark, which the chart and the legend both paint with.
PointMark pointMarkOf(const BreakoutDotStyle &style);

} // namespace vantorel
