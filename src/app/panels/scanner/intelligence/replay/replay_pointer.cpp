/*
 * Works out the replay chart's pointer geometry: which row a pointer selects, which row counts as
 * selected without one, and where the floating card goes. The functions hold no state. The pointer
 * arrives in box coordinates, and its inset is taken off once, in replayPointerSelection; the card
 * functions then work in plot coordinates.
 */
#include "panels/scanner/intelligence/replay/replay_pointer.h"

#include <algorithm>

#include "panels/scanner/intelligence/replay/replay_positions.h"

namespace vantorel {

std::optional<ReplayPointerSelection> replayPointerSelection(QPointF pointer, QSizeF box,
                                                             const std::vector<double> &positions)
{
    const double inset2 = 2 * kReplayChartInset;
    if (box.width() <= inset2 || box.height() <= inset2 || positions.size() < 2)
        return std::nullopt;
    const double plotWidth = box.width() - inset2;
    // In a box 224 wide the plot is 200, so a pointer at x 62 becomes 50 and the fraction 0.25. A
    // pointer over the inset is held at the plot's edge, which keeps the fraction within 0 to 1.
    const QPointF point(std::clamp(pointer.x() - kReplayChartInset, 0.0, plotWidth),
                        std::clamp(pointer.y() - kReplayChartInset, 0.0, box.height() - inset2));
    return ReplayPointerSelection{nearestReplayIndex(positions, point.x() / plotWidth), point};
}

// A hover index left from a longer list falls back to the last row: 9 with 4 rows gives 3. Without
// rows the result is 0, which is no valid row, so callers must check the count first.
int replaySelectedIndex(const std::optional<int> &hoverIndex, int rowCount)
{
    if (rowCount <= 0)
        return 0;
    return std::clamp(hoverIndex.value_or(rowCount - 1), 0, rowCount - 1);
}

double replayCardWidth(double plotWidth)
{
    // A plot 200 wide gives 184, one 400 wide gives the maximum of 285, and one under 16 gives 0.
    return std::clamp(plotWidth - 2 * kReplayCardEdge, 0.0, kReplayCardMaxWidth);
}

QPointF replayCardPosition(const std::optional<QPointF> &hover, double selectedPosition, QSizeF plot)
{
    const QPointF anchor = hover.value_or(QPointF(selectedPosition * plot.width(), plot.height() / 2));
    const double width = replayCardWidth(plot.width());
    const double height = kReplayCardPlacingHeight;
    double x = anchor.x() + kReplayCardOffset;
    // On a plot 600 wide with the anchor at 400, the card would end at 412 + 285 = 697, past 592,
    // so it flips to 400 - 285 - 12 = 103.
    if (x + width > plot.width() - kReplayCardEdge)
        x = anchor.x() - width - kReplayCardOffset;
    x = std::clamp(x, kReplayCardEdge, std::max(kReplayCardEdge, plot.width() - width - kReplayCardEdge));
    double y = anchor.y() + kReplayCardOffset;
    if (y + height > plot.height() - kReplayCardEdge)
        y = anchor.y() - height - kReplayCardOffset;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires: a plot 100 high gives 100 - 116 - 8 = -24, raised to 8.
    y = std::clamp(y, kReplayCardEdge, std::max(kReplayCardEdge, plot.height() - height - kReplayCardEdge));
    return {x, y};
}

} // namespace vantorel
