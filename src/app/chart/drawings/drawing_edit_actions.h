#pragma once

#include <functional>
#include <optional>

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include "chart/drawings/chart_drawing.h"

class QWidget;

namespace vantorel {

class ChartDrawingController;

// The edit actions shared by the tools panel and the selection toolbar. Each dialog notes the
// controller's storage key, load generation and timeframe when it opens; its answer is applied
// only when they are unchanged (and, for edits of the selection, the same drawing is still
// selected), to the drawing as the controller holds it then.
class DrawingEditActions final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DrawingEditActions)
public:
    struct Hooks
    {
        std::function<QCoro::Task<std::optional<qint64>>(QWidget *anchor, qint64 color)> pickColor;
        std::function<QCoro::Task<std::optional<QString>>(QWidget *anchor, QString initial)> promptText;
        std::function<QCoro::Task<bool>(QWidget *anchor)> confirmClear;
        std::function<void(const ChartDrawing &)> openFibonacciSettings;
    };

    DrawingEditActions(ChartDrawingController &controller, Hooks hooks, QObject *parent = nullptr);

    ChartDrawingController *controller() const { return m_controller; }
    // The selected drawing visible on the controller's timeframe.
    std::optional<ChartDrawing> selectedDrawing() const;

    QCoro::Task<> confirmClearDrawings(QWidget *anchor);
    QCoro::Task<> editSelectedText(QWidget *anchor);
    // The selected drawing's colour or, with nothing selected, the colour for new drawings.
    QCoro::Task<> recolor(QWidget *anchor);
    void duplicateSelectedDrawing();
    void toggleDrawingLock();
    void openSelectedFibonacciSettings();

private:
    struct Snapshot
    {
        QString storageKey;
        quint64 loadGeneration = 0;
        QString timeframe;
        std::optional<QString> selectedId;
        bool operator==(const Snapshot &) const = default;
    };
    Snapshot snapshot() const;
    bool unchangedSince(const Snapshot &noted) const;
    std::optional<ChartDrawing> heldDrawing(const QString &id) const;

    QPointer<ChartDrawingController> m_controller;
    Hooks m_hooks;
};

} // namespace vantorel
