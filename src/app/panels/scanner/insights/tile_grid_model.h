#pragma once

#include <vector>

#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

namespace vantorel {

// The tile view's grid of one answer: lanes by timeframe (unlisted ones first), columns by
// timestamp text ascending, and the reading of each cell (the later one of a repeat).
struct TileGridModel
{
    QStringList lanes;
    QStringList columns;
    std::vector<int> cells; // lanes × columns, row-major; index into the readings or -1

    int readingAt(int lane, int column) const
    {
        return cells[std::size_t(lane) * std::size_t(columns.size()) + std::size_t(column)];
    }
};

TileGridModel buildTileGrid(const QList<QJsonObject> &readings);
// max(ceil(columns / 5), 4)
int tileLabelStep(int columns);
// Column 0, every step-th column, and the last one when it lies at least 4 past the last label.
bool tileColumnHasLabel(int column, int columns);
// The trend colour at 0.3 + 0.7 × confidence (0..100 as 0..1); its border at 65 %.
QColor tileFill(const QJsonObject &reading);
QColor tileBorder(const QJsonObject &reading);

} // namespace vantorel
