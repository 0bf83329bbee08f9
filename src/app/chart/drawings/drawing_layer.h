#pragma once

#include <functional>
#include <optional>

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include "chart/base/chart_pointer_event.h"
#include "chart/drawings/chart_coordinate_mapper.h"
#include "chart/drawings/chart_drawing.h"
#include "chart/drawings/drawing_hit_tests.h"
#include "chart/drawings/drawings_render_data.h"

namespace vantorel {

class ChartDrawingController;
class ChartPane;
class DrawingsPaneView;
enum class AddDrawingResult;

// The candle data the layer works on, given by each build of the price pane.
struct DrawingLayerInputs
{
    QList<double> candleTimes;
    QList<double> candleHighs;
    QList<double> candleLows;
    QList<std::optional<double>> candleVolumes;
    QString userTimeZone;
    std::function<double(double)> fontSize;
    QColor rising{22, 199, 132};
    QColor falling{234, 57, 67};
};

// The interactive side of the drawings on the price pane: turns pointer input into drawings for
// the active tool, selects, drags drawings and handles, and keeps the two drawings views (base
// and overlay) fed. It is the pane router's first listener, so the chart's own handlers see
// drawingGestureActive already set for a press the layer owns.
class DrawingLayer final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DrawingLayer)
public:
    struct Hooks
    {
        std::function<void(const QString &)> showMessage;
        // The text prompt; none when cancelled.
        std::function<QCoro::Task<std::optional<QString>>(QString initial)> promptForText;
        std::function<void(const ChartDrawing &)> openFibonacciSettings;
        std::function<void(DrawingPoint, QPointF)> onHover;
        // Mirrors the gesture flag into the chart state.
        std::function<void(bool)> gestureActiveChanged;
    };

    static constexpr double kTapSlop = 10;
    static constexpr double kDragSlop = 3;
    static constexpr qint64 kDoubleTapMs = 400;
    static constexpr double kDoubleTapSlop = 24;

    DrawingLayer(ChartDrawingController &controller, ChartPane &pane, Hooks hooks, QObject *parent = nullptr);
    ~DrawingLayer() override;

    void setInputs(DrawingLayerInputs inputs);
    // Off while the controller holds another symbol's or timeframe's drawings.
    void setShown(bool shown);
    bool isShown() const { return m_shown; }

    // Router listener: true claims the press (no pan).
    bool handlePointer(const ChartPointerEvent &event);
    // Escape, Delete, Ctrl+Z and Ctrl+Shift+Z; true when taken.
    bool handleKey(int key, Qt::KeyboardModifiers modifiers);

    ChartCoordinateMapper mapper() const;
    // Pane offset of the plot's top-left corner.
    QPointF plotOrigin() const;
    const DrawingLayerInputs &inputs() const { return m_inputs; }
    const QList<DrawingPoint> &placementPoints() const { return m_placementPoints; }
    const std::optional<ChartDrawing> &dragCopy() const { return m_dragCopy; }
    bool gestureSuppressed() const { return m_gestureSuppressed; }
    // The selected drawing when it is visible on the controller's timeframe.
    std::optional<ChartDrawing> selectedVisibleDrawing() const;
    const DrawingsPaneView &baseView() const { return *m_base; }
    const DrawingsPaneView &overlayView() const { return *m_overlay; }
    ChartDrawingController &controller() const;

    QList<DrawingPoint> positionPointsFromTap(const DrawingPoint &entry, QPointF tap, bool isShort) const;
    QCoro::Task<> finishPlacement(QList<DrawingPoint> points, DrawingTool tool);
    // The message of a refused drawing.
    static QString refusalMessage(AddDrawingResult result);

Q_SIGNALS:
    // After every rebuild: the selection toolbar follows it.
    void rebuilt();

private:
    void onControllerChanged();
    // overlayOnly: after a pointer event, which leaves the finished drawings as they are.
    void rebuild(bool overlayOnly = false);
    void resetGesture();
    void setGestureActive(bool active);
    void pointerDown(const ChartPointerEvent &event, QPointF p);
    void pointerMove(QPointF p);
    void pointerUp(const ChartPointerEvent &event, QPointF p);
    void pointerHover(QPointF p);
    void pointerCancel(int id);
    bool handleFibonacciDoubleTap(QPointF p, qint64 timeMs);
    void forgetLastTap();
    static bool isPrimaryButtonDown(const ChartPointerEvent &event);
    QList<ChartDrawing> paintedDrawings() const;
    DrawingPaintState paintState() const;

    QPointer<ChartDrawingController> m_controller;
    ChartPane &m_pane;
    Hooks m_hooks;
    DrawingLayerInputs m_inputs;
    DrawingsPaneView *m_base = nullptr;
    DrawingsPaneView *m_overlay = nullptr;
    bool m_shown = false;
    QStringList m_movingIds;

    QList<DrawingPoint> m_placementPoints;
    QSet<int> m_activePointers;
    std::optional<DrawingPoint> m_hoverPoint;
    std::optional<QPointF> m_downPosition;
    std::optional<DrawingPoint> m_downPoint;
    std::optional<DrawingPoint> m_rangeAnchor;
    std::optional<ChartDrawing> m_dragTarget;
    std::optional<int> m_dragHandle;
    QPointF m_grabOffset;
    std::optional<ChartDrawing> m_dragCopy;
    bool m_gestureSuppressed = false;
    std::optional<DrawingTool> m_lastTool;
    std::optional<QString> m_lastStorageKey;
    std::optional<quint64> m_lastLoadGeneration;
    std::optional<qint64> m_lastTapTime;
    std::optional<QString> m_lastTapDrawingId;
    QPointF m_lastTapPosition;
};

} // namespace vantorel
