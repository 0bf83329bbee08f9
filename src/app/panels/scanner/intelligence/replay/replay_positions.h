#pragma once

#include <vector>

#include <QJsonObject>
#include <QList>

namespace vantorel {

// The horizontal place of each replay row, from 0 to 1: by its time when every "timestamp"
// parses and the last lies after the first (clamped, so a row before the first sits at 0),
// otherwise evenly spaced. Fewer than two rows: 0 for each.
std::vector<double> replayTimePositions(const QList<QJsonObject> &rows);

// The row whose position lies nearest to t, found by bisection over non-decreasing positions; a
// tie goes to the earlier row. -1 when there are no positions.
int nearestReplayIndex(const std::vector<double> &positions, double t);

} // namespace vantorel
