#pragma once

#include <functional>

#include <QFrame>
#include <QList>
#include <QPointer>

#include "chart/drawings/drawing_tool.h"

class QLabel;
class QMenu;
class QToolButton;

namespace vantorel {

class ChartDrawingController;
class DrawingEditActions;

// The drawing tools: a strip of tool buttons and actions beside the price pane (Strip), the
// actions alone in wrapping rows (ActionsOnly, inside the sheet), or one header button that
// opens the bottom sheet (Compact). It holds no state: it follows the controller.
class DrawingToolsPanel final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DrawingToolsPanel)
public:
    enum class Form { Strip, ActionsOnly, Compact };
    static constexpr int kStripWidth = 42;
    static constexpr int kIconSize = 20;
    static constexpr int kMenuRowHeight = 48;

    DrawingToolsPanel(DrawingEditActions &actions, Form form, QWidget *parent = nullptr);

    Form form() const { return m_form; }
    // The six tools of the position and range menu, in its order.
    static const QList<DrawingTool> &positionRangeTools();
    QMenu *positionMenu() const { return m_positionMenu; }
    QMenu *colorMenu() const { return m_colorMenu; }
    QString infoText() const;
    // Opens the bottom sheet (the compact form's button does this).
    void openSheet();

protected:
    void changeEvent(QEvent *event) override;

private:
    void refresh();
    void addActionButtons(QLayout *layout);
    QToolButton *iconButton(const QString &key, std::function<QString()> tip);
    void rebuildColorMenu();

    QPointer<ChartDrawingController> m_controller;
    DrawingEditActions &m_actions;
    Form m_form;
    QList<std::pair<DrawingTool, QToolButton *>> m_toolButtons;
    QToolButton *m_compact = nullptr;
    QList<std::function<void()>> m_retranslate;
    bool m_refreshQueued = false;
    bool m_retranslatePending = false;
    QToolButton *m_positionButton = nullptr;
    QMenu *m_positionMenu = nullptr;
    QToolButton *m_fibSettings = nullptr;
    QToolButton *m_undo = nullptr;
    QToolButton *m_redo = nullptr;
    QToolButton *m_editText = nullptr;
    QToolButton *m_delete = nullptr;
    QToolButton *m_palette = nullptr;
    QMenu *m_colorMenu = nullptr;
    QToolButton *m_clear = nullptr;
    QToolButton *m_info = nullptr;
};

} // namespace vantorel
