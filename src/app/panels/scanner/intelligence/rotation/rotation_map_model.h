#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QColor>
#include <QRectF>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include "panels/scanner/intelligence/rotation/rotation_readings.h"
#include "panels/scanner/intelligence/scanner_leaders.h"

namespace vantorel {

// One painted cell of the Rotation Map.
struct RotationCell
{
    int reading = -1;        // index in the answer's "rotation" list; -1 for a blank cell
    float confidence = 0;    // clamped to 0..100
    int eventCount = 0;
    RotationDirection direction = RotationDirection::Neutral;
};

// The Rotation Map of one answer and filter: the coins (rows), the ordered reading times
// (columns) and the cell of each pair. Built once per answer or filter, never per paint.
class RotationMapModel final
{
public:
    RotationMapModel() = default;
    // leaders: the limited, filtered leaderboard; readings: the answer's "rotation" member as
    // read when it was loaded. A fill of the grid: no JSON is read here.
    static RotationMapModel build(const QList<QJsonObject> &leaders, const QString &symbolFilter,
                                  std::shared_ptr<const RotationReadings> readings);
    // The same, reading the "rotation" member on this thread first.
    static RotationMapModel build(const QList<QJsonObject> &leaders, const QString &symbolFilter,
                                  const QJsonValue &rotation);

    // No reading map at all: the view shows its empty text.
    bool hasReadings() const { return m_hasReadings; }
    const QStringList &symbols() const { return m_symbols; }
    const QStringList &columns() const { return m_readings->columns; }
    int rowCount() const { return int(m_symbols.size()); }
    int columnCount() const { return int(m_readings->columns.size()); }
    const RotationCell &cell(int row, int column) const;
    std::optional<int> rowOf(const QString &symbol) const;
    std::optional<int> columnOf(const QString &timestamp) const;
    // The reading behind a cell; an empty object for a blank cell.
    QJsonObject reading(int row, int column) const;

private:
    bool m_hasReadings = false;
    QStringList m_symbols;
    std::shared_ptr<const RotationReadings> m_readings = std::make_shared<const RotationReadings>();
    std::vector<RotationCell> m_cells; // row-major
};

// The map's sizes in logical pixels for a window size: each of the base sizes times
// wideLayoutScale.
struct RotationMapMetrics
{
    double symbolWidth = 92;
    double headerHeight = 26;
    double columnWidth = 22;
    double rowHeight = 28;

    static RotationMapMetrics of(QSizeF screen);
    double gridWidth(int columns) const { return columns * columnWidth; }
    double gridHeight(int rows) const { return headerHeight + rows * rowHeight; }
    // The box of a cell with a reading: its column and row less 1 px on every side.
    QRectF cellBox(int row, int column) const;
};

// The header text of a column: the hours and minutes of an ISO date-time of 16 or more
// characters, else the whole text.
QString rotationHeaderLabel(const QString &timestamp);
// Every k-th column carries a label, starting with the first: k = max(1, columns / 6).
int rotationLabelStride(int columns);
// The fill's opacity: confidence / 140 + 0.2.
double rotationCellOpacity(double confidence);
// The direction's colour, opaque.
QColor rotationDirectionColor(RotationDirection direction);
// The cell's fill: the direction's colour at the cell's opacity.
QColor rotationCellColor(const RotationCell &cell);
// Readings with at least one event get the amber border.
bool rotationCellHasBorder(const RotationCell &cell);
QColor rotationBorderColor();
// The cell's five tooltip lines in the language in force.
QString rotationCellTooltip(const QJsonObject &reading);

} // namespace vantorel
