#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QColor>
#include <QSizeF>
#include <QString>

namespace vantorel {

enum class AxisSide { Left, Top, Right, Bottom };

// What an axis tells its label callback: its ends and the interval between its labels.
struct AxisFacts
{
    double min = 0.0;
    double max = 0.0;
    double interval = 0.0;
    // Length of the axis in logical pixels.
    double axisPixels = 0.0;
    // The value of the label shown just before this one on the same axis; none for the first.
    std::optional<double> previous;
};

// A stretch of a value axis that another label (the current price's tag) holds: extent pixels
// centred on the value. The axis leaves out its own labels that would cross it.
struct AxisClearBand
{
    double value = 0.0;
    double extent = 0.0;
    bool operator==(const AxisClearBand &) const = default;
};

// One label as the callback wants it drawn. An empty box takes the text's own size; inset moves
// the text away from the plot (the price tags' left padding).
struct AxisLabel
{
    QString text;
    double fontSize = 10.0;
    int weight = 400;
    QColor colour;
    QSizeF box;
    double inset = 0.0;
    QString key;
};

// One side of a chart: the space it holds free and how its labels are made. A callback that
// returns nothing leaves that value unlabelled.
struct AxisDefinition
{
    AxisSide side = AxisSide::Right;
    double reserved = 0.0;
    // Without an interval the axis uses autoInterval over its length.
    std::optional<double> interval;
    std::function<std::optional<AxisLabel>(double value, const AxisFacts &facts)> label;
    // Distance of the labels from the plot edge.
    double gap = 8.0;
    // A quarter turn clockwise (bottom axes only).
    bool rotated = false;
    // Value axes only: the bands to keep free, asked for on every conversion.
    std::function<std::vector<AxisClearBand>()> keepClear;
};

} // namespace vantorel
