/*
 * Arranges a flat list of readings as a grid of timeframe lanes and timestamp columns, and
 * supplies the label spacing and colours for painting it. The build makes two passes: the first
 * collects the distinct lane and column texts, which are then sorted, and the second writes the
 * index of each placeable reading into its cell. Cells hold indexes, not readings, so a grid is
 * meaningful just with the list it was built from.
 */
#include "panels/scanner/insights/tile_grid_model.h"

#include <algorithm>
#include <cmath>

#include <QHash>

#include "foundation/values/value_readers.h"
#include "panels/scanner/insights/scanner_insights_rules.h"
#include "panels/scanner/insights/scanner_reading_descriptions.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
QString textOf(const QJsonValue &value)
{
    return value.isString() ? value.toString() : value.toVariant().toString();
}

// Unlisted timeframes come before "5m".
int laneOrder(const QString &timeframe)
{
    const int index = timeframeOrderIndex(timeframe);
    return index == 10 ? -1 : index;
}
} // namespace

TileGridModel buildTileGrid(const QList<QJsonObject> &readings)
{
    TileGridModel grid;
    // Both hashes serve twice: first as sets with a placeholder 0, then, after sorting, as maps
    // from text to row or column number.
    QHash<QString, int> laneIndex;
    QHash<QString, int> columnIndex;
    for (const QJsonObject &r : readings) {
        const QString frame = textOf(r.value(QLatin1StringView("timeframe")));
        const QString time = textOf(r.value(QLatin1StringView("timestamp")));
        if (!frame.isEmpty() && !laneIndex.contains(frame))
            laneIndex.insert(frame, 0);
        if (!time.isEmpty() && !columnIndex.contains(time))
            columnIndex.insert(time, 0);
    }
    grid.lanes = laneIndex.keys();
    std::sort(grid.lanes.begin(), grid.lanes.end(), [](const QString &a, const QString &b) {
        const int oa = laneOrder(a);
        const int ob = laneOrder(b);
        // Hash keys come in no fixed order, so equal ranks fall back to the text to keep the lane
        // order repeatable.
        return oa != ob ? oa < ob : a < b;
    });
    grid.columns = columnIndex.keys();
    std::sort(grid.columns.begin(), grid.columns.end());
    for (int i = 0; i < grid.lanes.size(); ++i)
        laneIndex[grid.lanes[i]] = i;
    for (int i = 0; i < grid.columns.size(); ++i)
        columnIndex[grid.columns[i]] = i;
    grid.cells.assign(std::size_t(grid.lanes.size()) * std::size_t(grid.columns.size()), -1);
    for (int i = 0; i < readings.size(); ++i) {
        const QJsonObject &r = readings[i];
        const auto lane = laneIndex.constFind(textOf(r.value(QLatin1StringView("timeframe"))));
        const auto column = columnIndex.constFind(textOf(r.value(QLatin1StringView("timestamp"))));
        // A reading with an empty timeframe or timestamp was never entered in the hashes, so it
        // gets no cell.
        if (lane == laneIndex.constEnd() || column == columnIndex.constEnd())
            continue;
        // With 3 columns, lane 1 and column 2 give cell 5. A later reading with the same pair
        // overwrites the earlier index.
        grid.cells[std::size_t(*lane) * std::size_t(grid.columns.size()) + std::size_t(*column)] = i;
    }
    return grid;
}

int tileLabelStep(int columns)
{
    // Adding 4 before the integer division rounds up: 23 columns give 27 / 5 = 5, while 10 give 2
    // and are raised to 4.
    return std::max((columns + 4) / 5, 4);
}

bool tileColumnHasLabel(int column, int columns)
{
    const int k = tileLabelStep(columns);
    // With 25 columns the step is 5 and the last column, 24, leaves 4, so it is labelled; with 23
    // the last leaves 2 and is not.
    return column == 0 || column % k == 0 || (column == columns - 1 && column % k >= 4);
}

QColor tileFill(const QJsonObject &reading)
{
    const double confidence =
        std::clamp(asDoubleOrZero(reading.value(QLatin1StringView("confidence_score")).toVariant()), 0.0, 100.0) / 100;
    QColor colour = trendColor(reading.value(QLatin1StringView("trend")).toString());
    // A confidence of 50 gives 0.3 + 0.7 × 0.5 = 0.65 opacity; even at 0 the tile stays visible at
    // 0.3.
    colour.setAlphaF(float(0.3 + 0.7 * confidence));
    return colour;
}

QColor tileBorder(const QJsonObject &reading)
{
    QColor colour = trendColor(reading.value(QLatin1StringView("trend")).toString());
    colour.setAlphaF(0.65f);
    return colour;
}

} // namespace vantorel
