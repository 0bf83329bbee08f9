#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QColor>
#include <QString>

#include "chart/base/dash_pattern.h"
#include "chart/base/point_mark.h"

namespace vantorel {

// Price overlays join the points around a gap; panel lines break at one.
enum class GapMode { Join, Break };

enum class LineFill { None, ToZero, ToBottom };

struct GradientStop
{
    double position = 0.0;
    QColor colour;
};

struct LineStyle
{
    QColor colour;
    double width = 1.0;
    Qt::PenCapStyle cap = Qt::RoundCap;
    GapMode gaps = GapMode::Break;
    // Steps change value half-way between samples.
    bool step = false;
    std::optional<DashPattern> dash;
    // A horizontal gradient over the chart's x range, replacing the colour when not empty.
    std::vector<GradientStop> gradient;
    LineFill fill = LineFill::None;
    // ToZero: above and below zero; ToBottom: the first, or the gradient at gradientFillOpacity.
    QColor fillAbove;
    QColor fillBelow;
    double gradientFillOpacity = 0.1;
    QString key;
};

// A mark instead of nothing at a point; called once per point after a data or options change.
using PointMarkFunction = std::function<std::optional<PointMark>(int index, double value)>;

} // namespace vantorel
