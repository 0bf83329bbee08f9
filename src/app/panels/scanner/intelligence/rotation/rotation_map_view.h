#pragma once

#include <memory>
#include <optional>

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include "panels/scanner/intelligence/rotation/rotation_map_model.h"

class QLabel;
class QScrollArea;
class QScrollBar;
class QStackedLayout;

namespace vantorel {

class RotationMapGrid;
class RotationSymbolColumn;
class ScannerIntelligenceState;
class WindowSizeWatch;

// The Rotation Map view: the coin column beside the painted grid, which scrolls sideways on the
// bar the panel state moves (its rotation scroll); both scroll up and down together. A cell tap
// opens that coin's Signal Replay. Without readings it shows "No recent data".
class RotationMapView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RotationMapView)
public:
    explicit RotationMapView(ScannerIntelligenceState &state, QWidget *parent = nullptr);
    ~RotationMapView() override;

    // Rebuilds the map when the answer's readings, the shown coins or the layout size changed.
    void render();

    const RotationMapModel &model() const { return *m_model; }
    RotationMapGrid *grid() const { return m_grid; }
    RotationSymbolColumn *symbolColumn() const { return m_symbols; }
    QScrollBar *rotationScrollBar() const;
    QScrollArea *verticalArea() const { return m_outer; }
    // The cell of a coin and time in the grid's coordinates; none without a reading.
    std::optional<QRectF> cellRect(const QString &symbol, const QString &timestamp) const;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void rebuild();
    void attachScroll();
    void detachScroll();
    void reportScroll();

    QPointer<ScannerIntelligenceState> m_state;
    std::shared_ptr<const RotationMapModel> m_model;
    std::shared_ptr<const RotationReadings> m_rotation; // the readings the model was built from
    QStringList m_leaderSymbols;
    QString m_filter;
    RotationMapMetrics m_metrics;
    bool m_built = false;
    bool m_attached = false;
    bool m_shownOnce = false;
    QStackedLayout *m_pages;
    QScrollArea *m_outer;
    QScrollArea *m_inner;
    RotationSymbolColumn *m_symbols;
    RotationMapGrid *m_grid;
    QLabel *m_empty;
    WindowSizeWatch *m_sizeWatch;
};

} // namespace vantorel
