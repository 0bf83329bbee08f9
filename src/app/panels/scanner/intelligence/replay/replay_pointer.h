#pragma once

#include <optional>
#include <vector>

#include <QPointF>
#include <QSizeF>

namespace vantorel {

// The chart box's inset on every side: the plot is the box less twice this.
inline constexpr double kReplayChartInset = 12;
// The floating card: widest it gets, the height it is placed by, and its distance from the
// anchor and from the plot's edges.
inline constexpr double kReplayCardMaxWidth = 285;
inline constexpr double kReplayCardPlacingHeight = 116;
inline constexpr double kReplayCardOffset = 12;
inline constexpr double kReplayCardEdge = 8;

// The selection a pointer at `pointer` (relative to the box) makes: the nearest row and the plot
// point. None when the box is 24 px or less either way, or with fewer than two positions.
struct ReplayPointerSelection
{
    int index = 0;
    QPointF offset;
};
std::optional<ReplayPointerSelection> replayPointerSelection(QPointF pointer, QSizeF box,
                                                             const std::vector<double> &positions);

// The selected row: the hover index, or the last row when none, clamped to the rows.
int replaySelectedIndex(const std::optional<int> &hoverIndex, int rowCount);

// The floating card's width on a plot of that width.
double replayCardWidth(double plotWidth);
// Its top left corner in plot coordinates: right of and below the anchor (the hover point, else
// the selected row half-way down), flipped to the other side where it would pass an edge less 8.
QPointF replayCardPosition(const std::optional<QPointF> &hover, double selectedPosition, QSizeF plot);

} // namespace vantorel
