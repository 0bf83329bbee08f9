#pragma once

#include <optional>
#include <vector>

#include <QJsonObject>
#include <QList>
#include <QWidget>

#include "panels/scanner/insights/tile_grid_model.h"

class QScrollArea;

namespace vantorel {

class ScannerSignalInsightsState;

// The painted grid of tiles: a header of column labels, then one row per lane. Only the columns
// in the exposed area are painted; tooltips are hit-tested.
class TileGridCanvas final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TileGridCanvas)
public:
    static constexpr int kSlot = 20;

    explicit TileGridCanvas(QWidget *parent = nullptr);

    void setGrid(TileGridModel grid, QList<QJsonObject> readings, double laneHeight, double headerHeight,
                 int availableWidth);
    const TileGridModel &grid() const { return m_grid; }
    // The tile of a reading's cell, none when the grid has no such lane or column.
    std::optional<QRect> tileRect(const QString &timeframe, const QString &timestamp) const;
    // The reading under a point, none over the header or an empty cell.
    std::optional<QJsonObject> readingAt(QPoint point) const;
    double laneHeight() const { return m_laneHeight; }
    double headerHeight() const { return m_headerHeight; }
    // How many columns the last paint drew (tests and the benchmark read it).
    int paintedColumns() const { return m_paintedColumns; }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    TileGridModel m_grid;
    QList<QJsonObject> m_readings;
    // Per reading, worked out once per grid: a frame paints without reading the answer.
    std::vector<QColor> m_fills;
    std::vector<QColor> m_borders;
    double m_laneHeight = 28;
    double m_headerHeight = 22;
    int m_paintedColumns = 0;
};

// The tile view: the lane labels level with the rows beside the grid, which scrolls sideways with
// the state's tile scroller; the whole view scrolls vertically. Scrolls and drags near the oldest
// end ask the state for older readings.
class TileGridView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TileGridView)
public:
    TileGridView(ScannerSignalInsightsState &state, QWidget *parent = nullptr);
    ~TileGridView() override;

    void setReadings(const QList<QJsonObject> &readings);
    TileGridCanvas *canvas() const { return m_canvas; }
    QScrollArea *horizontalArea() const { return m_horizontal; }
    QWidget *labelColumn() const { return m_labels; }
    std::optional<QRect> tileRect(const QString &timeframe, const QString &timestamp) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void relayout();

    ScannerSignalInsightsState &m_state;
    QScrollArea *m_vertical;
    QWidget *m_labels;
    QScrollArea *m_horizontal;
    TileGridCanvas *m_canvas;
    QList<QJsonObject> m_readings;
    QPointF m_lastDrag;
};

} // namespace vantorel
