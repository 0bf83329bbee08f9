#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QRectF>
#include <QWidget>

#include "panels/scanner/intelligence/rotation/rotation_map_model.h"

namespace vantorel {

// The Rotation Map's time header and cells on one painted widget, as wide as all columns; it
// sits in the horizontally scrolling area and paints only what is exposed.
class RotationMapGrid final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RotationMapGrid)
public:
    explicit RotationMapGrid(QWidget *parent = nullptr);

    void setModel(std::shared_ptr<const RotationMapModel> model, const RotationMapMetrics &metrics);
    // The box of the cell of a coin and time in this widget; none without a reading there.
    std::optional<QRectF> cellRect(const QString &symbol, const QString &timestamp) const;
    // The coin and column under a point that has a reading.
    std::optional<std::pair<int, int>> cellAt(QPointF point) const;

    std::function<void(const QString &symbol)> onCellTapped;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void paintHeader(QPainter &painter, int first, int last);
    void paintCells(QPainter &painter, int firstColumn, int lastColumn, int firstRow, int lastRow);

    std::shared_ptr<const RotationMapModel> m_model;
    RotationMapMetrics m_metrics;
    std::optional<std::pair<int, int>> m_pressed;
};

} // namespace vantorel
