#pragma once

#include <optional>

#include <QFrame>

#include "chart/drawings/chart_drawing.h"

class QToolButton;

namespace vantorel {

class DrawingEditActions;

// The row of edit buttons over the price pane's top-right corner while a drawing visible on the
// timeframe is selected.
class DrawingSelectionToolbar final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DrawingSelectionToolbar)
public:
    DrawingSelectionToolbar(DrawingEditActions &actions, QWidget *parent);

    // Shows the buttons for the drawing, or hides the bar without one; right and top are the
    // plot's edges in the parent.
    void showFor(const std::optional<ChartDrawing> &drawing, int right, int top);

private:
    QToolButton *button(const QString &key, const QString &tip);

    DrawingEditActions &m_actions;
    QToolButton *m_settings = nullptr;
    QToolButton *m_editText = nullptr;
    QToolButton *m_palette = nullptr;
    QToolButton *m_lock = nullptr;
    QToolButton *m_duplicate = nullptr;
    QToolButton *m_delete = nullptr;
};

} // namespace vantorel
