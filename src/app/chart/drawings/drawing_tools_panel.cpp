/*
 * Builds the drawing tools' buttons in three forms: a vertical strip, a single compact button that
 * opens a sheet, and the group of action buttons that the sheet embeds. Clicks go to the
 * ChartDrawingController or, where a dialog or an edit is involved, to DrawingEditActions. The
 * state comes back the other way: the controller's changed signal runs refresh(), which sets
 * icons, check marks and enabled states anew. Theme and language changes end in the same
 * refresh(), but queued, so that several of them cost one pass.
 */
#include "chart/drawings/drawing_tools_panel.h"

#include <algorithm>

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QFontMetrics>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "chart/drawings/chart_drawing_controller.h"
#include "chart/drawings/drawing_colors.h"
#include "chart/drawings/drawing_dialogs.h"
#include "chart/drawings/drawing_edit_actions.h"
#include "chart/drawings/drawing_icons.h"
#include "chart/drawings/drawing_storage_keys.h"
#include "chart/drawings/drawing_texts.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"
#include "foundation/widgets/centered_flow_layout.h"
#include "foundation/widgets/dialog_title.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {

// Colours are 0xAARRGGBB, so the leading ff makes these opaque. Held in 64 bits they stay positive
// and compare directly with a drawing's colour.
constexpr qint64 kSwatches[] = {0xff26a69a, 0xffef5350, 0xff42a5f5, 0xffffa726, 0xffab47bc};
// The order of the buttons in the strip and in the sheet. The strip leaves out the tools of
// positionRangeTools(), which go into its menu. A tool missing here gets no button in the sheet.
constexpr DrawingTool kAllTools[] = {
    DrawingTool::Cursor, DrawingTool::Cross, DrawingTool::Text, DrawingTool::Pen, DrawingTool::Horizontal,
    DrawingTool::Channel, DrawingTool::Triangle, DrawingTool::Fibonacci, DrawingTool::LongPosition,
    DrawingTool::ShortPosition, DrawingTool::DatePriceRange, DrawingTool::PriceRange, DrawingTool::DateRange,
    DrawingTool::AngleRuler, DrawingTool::Measure,
};

// The mask keeps the low 32 bits, and fromRgba keeps their alpha, which the QColor constructor
// taking a QRgb would ignore.
QColor argb(qint64 color)
{
    return QColor::fromRgba(static_cast<QRgb>(color & 0xffffffffLL));
}

QIcon circleIcon(qint64 color)
{
    QPixmap pixmap(40, 40);
    // 40 device pixels at ratio 2 make a 20 by 20 icon. The ratio has to be set before the painter
    // starts, so that the circle's coordinates are logical ones: 16 wide with a margin of 2 on
    // each side.
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(argb(color));
    painter.drawEllipse(QRectF(2, 2, 16, 16));
    return QIcon(pixmap);
}

std::optional<ChartDrawing> selectedOf(const DrawingEditActions &actions)
{
    return actions.selectedDrawing();
}

// The sheet below 600 px: every tool with its label, then the actions and the help.
class DrawingToolsSheet final : public QDialog
{
public:
    DrawingToolsSheet(DrawingEditActions &actions, QWidget *parent = nullptr) : QDialog(parent)
    {
        setObjectName(u"drawing-tools-sheet"_s);
        setWindowTitle(drawingText::drawingTools());
        setProperty("sheet", true);
        auto *outer = new QVBoxLayout(this);
        outer->setContentsMargins(12, 12, 12, 12);
        auto *scroll = new QScrollArea(this);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        auto *content = new QWidget(scroll);
        auto *column = new QVBoxLayout(content);
        column->addWidget(dialogTitleLabel(drawingText::drawingTools(), content));
        auto *tools = new QWidget(content);
        auto *flow = new CenteredFlowLayout(tools, 4, 4);
        ChartDrawingController *controller = actions.controller();
        // One width for all, wide enough for the longest name: Malay names are long, and a
        // cut name on a tool button says little.
        int widest = 0;
        for (const DrawingTool tool : kAllTools)
            widest = std::max(widest, QFontMetrics(font()).horizontalAdvance(drawingText::toolLabel(tool)));
        // Adds 24 px around the text and keeps the width between 96 and 180: a widest name of 100
        // px gives 124, one of 60 px gives 96.
        const int buttonWidth = std::clamp(widest + 24, 96, 180);
        for (const DrawingTool tool : kAllTools) {
            auto *button = new QToolButton(tools);
            button->setObjectName(u"drawing-sheet-tool-"_s + drawingToolName(tool));
            button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            button->setText(drawingText::toolLabel(tool));
            button->setToolTip(drawingText::toolLabel(tool));
            button->setIconSize(QSize(20, 20));
            button->setCheckable(true);
            button->setFixedWidth(buttonWidth);
            connect(button, &QToolButton::clicked, this, [this, controller, tool] {
                if (controller)
                    controller->setActiveTool(tool);
                // Picking a tool closes the sheet, with or without a controller.
                accept();
            });
            flow->addWidget(button);
            // Kept with its tool so that refresh() can set the icon and check mark without looking
            // the button up by name.
            m_tools.append({tool, button});
        }
        column->addWidget(tools);
        // The embedded panel connects itself to the controller, so this sheet's refresh() deals
        // only with the tool buttons and the help text.
        column->addWidget(new DrawingToolsPanel(actions, DrawingToolsPanel::Form::ActionsOnly, content));
        m_help = new QLabel(content);
        QLabel *help = m_help;
        help->setObjectName(u"drawing-sheet-help"_s);
        help->setWordWrap(true);
        column->addWidget(help);
        column->addStretch(1);
        scroll->setWidget(content);
        outer->addWidget(scroll);
        // With this as the context object the connection ends with the sheet, so a later change
        // cannot reach deleted buttons.
        if (controller)
            connect(controller, &ChartDrawingController::changed, this, [this, controller] { refresh(controller); });
        refresh(controller);
    }

private:
    // The help text is set even without a controller, then in its unsynced wording; the tool
    // buttons need one for their state. They are disabled while the drawings load.
    void refresh(ChartDrawingController *controller)
    {
        m_help->setText(drawingText::help(controller && drawingsSyncedToAccount(controller->storageKey())));
        if (!controller)
            return;
        const QColor ink = appliedTheme().onSurface;
        for (const auto &[tool, button] : m_tools) {
            button->setIcon(drawingToolIcon(tool, ink));
            button->setChecked(controller->activeTool() == tool);
            button->setEnabled(!controller->isLoading());
        }
    }

    QList<std::pair<DrawingTool, QToolButton *>> m_tools;
    QLabel *m_help = nullptr;
};

} // namespace

// The order counts: the menu's items are added in it, and refresh() finds an item's tool by its
// index in this list.
const QList<DrawingTool> &DrawingToolsPanel::positionRangeTools()
{
    static const QList<DrawingTool> tools{DrawingTool::LongPosition, DrawingTool::ShortPosition,
                                          DrawingTool::DatePriceRange, DrawingTool::PriceRange,
                                          DrawingTool::DateRange, DrawingTool::AngleRuler};
    return tools;
}

// The form decides which widgets exist. Compact has only m_compact, ActionsOnly has only the
// action buttons, and the strip has the tool buttons, the position menu and the action buttons.
// refresh() relies on this split, so a new form must either create the action buttons or return
// early there as Compact does.
DrawingToolsPanel::DrawingToolsPanel(DrawingEditActions &actions, Form form, QWidget *parent)
    : QFrame(parent), m_controller(actions.controller()), m_actions(actions), m_form(form)
{
    setObjectName(form == Form::Strip ? u"drawing-tools-panel"_s
                  : form == Form::Compact ? u"drawing-tools-compact"_s : u"drawing-tools-actions"_s);
    if (form == Form::Compact) {
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        m_compact = iconButton(u"drawing-tools-button"_s, &drawingText::drawingTools);
        m_compact->setFixedSize(48, 48);
        connect(m_compact, &QToolButton::clicked, this, &DrawingToolsPanel::openSheet);
        layout->addWidget(m_compact);
    } else if (form == Form::ActionsOnly) {
        auto *flow = new CenteredFlowLayout(this, 2, 2);
        addActionButtons(flow);
    } else {
        setFixedWidth(kStripWidth);
        auto *outer = new QVBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, 0);
        auto *scroll = new QScrollArea(this);
        scroll->setObjectName(u"drawing-tools-scroll"_s);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        auto *content = new QWidget(scroll);
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(3, 2, 3, 2);
        column->setSpacing(2);
        for (const DrawingTool tool : kAllTools) {
            // These six are reached through the menu button below, which leaves nine buttons of
            // their own in the strip.
            if (positionRangeTools().contains(tool))
                continue;
            QToolButton *button = iconButton(u"drawing-tool-"_s + drawingToolName(tool), [tool] { return drawingText::toolLabel(tool); });
            button->setCheckable(true);
            connect(button, &QToolButton::clicked, this, [this, tool] {
                if (m_controller)
                    m_controller->setActiveTool(tool);
            });
            column->addWidget(button, 0, Qt::AlignHCenter);
            m_toolButtons.append({tool, button});
        }
        m_positionButton = iconButton(u"drawing-position-range-menu"_s, &drawingText::positionRangeTools);
        // The button has no action of its own: a press opens the menu at once.
        m_positionButton->setPopupMode(QToolButton::InstantPopup);
        m_positionMenu = new QMenu(m_positionButton);
        m_positionMenu->setObjectName(u"drawing-position-range-items"_s);
        // Equal minimum and maximum widths keep the rows at 210 px, whatever the length of the
        // translated names.
        m_positionMenu->setStyleSheet(u"QMenu::item { min-height: %1px; min-width: 210px; max-width: 210px; }"_s
                                          .arg(kMenuRowHeight - 8));
        // Only these tools may become actions of this menu. A separator or another item in between
        // would shift the indexes that refresh() uses.
        for (const DrawingTool tool : positionRangeTools()) {
            QAction *item = m_positionMenu->addAction(drawingText::toolLabel(tool));
            // Menu items do not come from iconButton(), so they register their own text update for
            // a language change.
            m_retranslate.append([item, tool] { item->setText(drawingText::toolLabel(tool)); });
            item->setObjectName(u"drawing-tool-"_s + drawingToolName(tool));
            item->setCheckable(true);
            connect(item, &QAction::triggered, this, [this, tool] {
                if (m_controller)
                    m_controller->setActiveTool(tool);
            });
        }
        m_positionButton->setMenu(m_positionMenu);
        column->addWidget(m_positionButton, 0, Qt::AlignHCenter);
        auto *divider = new QFrame(content);
        divider->setObjectName(u"drawing-tools-divider"_s);
        divider->setFrameShape(QFrame::HLine);
        column->addWidget(divider);
        addActionButtons(column);
        column->addStretch(1);
        scroll->setWidget(content);
        outer->addWidget(scroll);
    }
    if (m_controller)
        connect(m_controller, &ChartDrawingController::changed, this, &DrawingToolsPanel::refresh);
    // Sets the first icons and states, and so has to come after the buttons are built. Without a
    // controller it returns at once.
    refresh();
}

// Takes a function for the tip instead of a string, so that the text can be asked for again in a
// new language. It runs once here and is then kept in m_retranslate. An empty function leaves the
// button without tip and accessible name.
QToolButton *DrawingToolsPanel::iconButton(const QString &key, std::function<QString()> tip)
{
    auto *button = new QToolButton(this);
    button->setObjectName(key);
    if (tip) {
        const auto name = [button, tip] {
            button->setToolTip(tip());
            button->setAccessibleName(tip());
        };
        name();
        m_retranslate.append(name);
    }
    button->setAutoRaise(true);
    button->setIconSize(QSize(kIconSize, kIconSize));
    button->setFixedSize(36, 36);
    // The Tab key reaches the button, but a click does not take the keyboard focus from the widget
    // that has it.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

// Serves both the strip's column and the sheet's flow layout. It must run before refresh(), which
// uses these buttons without a null check.
void DrawingToolsPanel::addActionButtons(QLayout *layout)
{
    // Only box layouts take an alignment with the widget; for others the plain QLayout call has to
    // do.
    const auto add = [layout](QWidget *w) {
        if (auto *box = qobject_cast<QBoxLayout *>(layout))
            box->addWidget(w, 0, Qt::AlignHCenter);
        else
            layout->addWidget(w);
    };
    m_fibSettings = iconButton(u"drawing-fibonacci-settings"_s, &drawingText::fibonacciSettings);
    connect(m_fibSettings, &QToolButton::clicked, this, [this] { m_actions.openSelectedFibonacciSettings(); });
    add(m_fibSettings);
    m_undo = iconButton(u"drawing-undo"_s, &drawingText::undo);
    connect(m_undo, &QToolButton::clicked, this, [this] {
        if (m_controller)
            m_controller->undoDrawings();
    });
    add(m_undo);
    m_redo = iconButton(u"drawing-redo"_s, &drawingText::redo);
    connect(m_redo, &QToolButton::clicked, this, [this] {
        if (m_controller)
            m_controller->redoDrawings();
    });
    add(m_redo);
    m_editText = iconButton(u"drawing-edit-text"_s, &drawingText::editText);
    connect(m_editText, &QToolButton::clicked, this, [this] {
        auto task = m_actions.editSelectedText(this);
        Q_UNUSED(task);
    });
    add(m_editText);
    m_delete = iconButton(u"drawing-delete-selected"_s, &drawingText::deleteSelected);
    connect(m_delete, &QToolButton::clicked, this, [this] {
        if (m_controller)
            m_controller->deleteSelectedDrawing();
    });
    add(m_delete);
    m_palette = iconButton(u"drawing-color-menu"_s, &drawingText::colourHelp);
    m_palette->setPopupMode(QToolButton::InstantPopup);
    m_colorMenu = new QMenu(m_palette);
    m_colorMenu->setObjectName(u"drawing-color-items"_s);
    m_colorMenu->setStyleSheet(u"QMenu::item { min-height: %1px; }"_s.arg(kMenuRowHeight - 8));
    m_palette->setMenu(m_colorMenu);
    // Built as it opens: a rebuild from a swatch's own trigger would delete the action in use.
    connect(m_colorMenu, &QMenu::aboutToShow, this, &DrawingToolsPanel::rebuildColorMenu);
    add(m_palette);
    m_clear = iconButton(u"drawing-clear-all"_s, &drawingText::clearAllDrawings);
    connect(m_clear, &QToolButton::clicked, this, [this] {
        auto task = m_actions.confirmClearDrawings(this);
        Q_UNUSED(task);
    });
    add(m_clear);
    // Gets no tip function because its text depends on the storage state: refresh() sets it from
    // infoText(), also after a language change.
    m_info = iconButton(u"drawing-info"_s, {});
    m_info->setIconSize(QSize(18, 18));
    add(m_info);
}

void DrawingToolsPanel::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    // The icons are tinted with the theme's ink and the tips are in the user's language: both
    // follow a change. Not from inside Qt's restyle, which walks a copy of the widget list.
    const QEvent::Type type = event->type();
    if (type != QEvent::LanguageChange && type != QEvent::StyleChange && type != QEvent::PaletteChange)
        return;
    // Noted before the check below, so that a language change still counts when a style change has
    // already queued the refresh.
    if (type == QEvent::LanguageChange)
        m_retranslatePending = true;
    if (m_refreshQueued)
        return;
    m_refreshQueued = true;
    // Queued with this as context, the call runs once control is back in the event loop, and is
    // dropped if the panel is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the work, so that a change arriving during it queues another pass
            // instead of being lost.
            m_refreshQueued = false;
            // Reads and clears the flag in one step; after a mere theme change the texts are left
            // as they are.
            if (std::exchange(m_retranslatePending, false)) {
                for (const auto &name : std::as_const(m_retranslate))
                    name();
            }
            refresh();
        },
        Qt::QueuedConnection);
}

// Picks the most urgent text. A storage error replaces the help altogether, while the note about a
// kept copy goes on a line above it.
QString DrawingToolsPanel::infoText() const
{
    if (!m_controller)
        return drawingText::help(false);
    if (m_controller->storageError())
        return drawingText::storageError();
    const QString help = drawingText::help(drawingsSyncedToAccount(m_controller->storageKey()));
    if (m_controller->keptStoredCopyKey())
        return drawingText::keptAsideNote(drawingsSymbolOfKey(m_controller->storageKey()), m_controller->timeframe())
            + u"\n"_s + help;
    return help;
}

void DrawingToolsPanel::rebuildColorMenu()
{
    m_colorMenu->clear();
    const std::optional<ChartDrawing> selected = selectedOf(m_actions);
    // The selected drawing's colour comes first, then the colour for new drawings; the default
    // serves only when there is no controller.
    const qint64 current = selected ? selected->color() : (m_controller ? m_controller->newDrawingColor() : kDefaultDrawingColor);
    QAction *help = m_colorMenu->addAction(drawingText::colourHelp());
    // Disabled because it is a line of explanation at the top of the menu, not a choice.
    help->setEnabled(false);
    QAction *open = m_colorMenu->addAction(drawingText::openColourPalette());
    open->setObjectName(u"drawing-color-open-palette"_s);
    connect(open, &QAction::triggered, this, [this] {
        auto task = m_actions.recolor(this);
        Q_UNUSED(task);
    });
    for (const qint64 swatch : kSwatches) {
        QAction *item = m_colorMenu->addAction(circleIcon(swatch), u"#"_s + hexColorText(swatch));
        item->setObjectName(u"drawing-color-swatch-"_s + hexColorText(swatch));
        item->setCheckable(true);
        // Compares alpha too: a drawing in 0x8026a69a checks no swatch, although its red, green
        // and blue match the first one.
        item->setChecked(swatch == current);
        connect(item, &QAction::triggered, this, [this, swatch] {
            if (m_controller)
                m_controller->applyDrawingColor(swatch);
        });
    }
}

// Brings the existing widgets in line with the controller and the selection. It creates none, so
// it can run as often as changed is emitted.
void DrawingToolsPanel::refresh()
{
    if (!m_controller)
        return;
    const ChartDrawingController &c = *m_controller;
    const QColor ink = appliedTheme().onSurface;
    const QColor selectedInk = appliedTheme().primary;
    const bool loading = c.isLoading();
    if (m_compact) {
        m_compact->setIcon(drawingToolIcon(c.activeTool(), ink));
        // The compact form has none of the buttons used below, so going on would dereference null
        // pointers.
        return;
    }
    // The list is empty in the ActionsOnly form, where this loop does nothing.
    for (const auto &[tool, button] : m_toolButtons) {
        const bool active = c.activeTool() == tool;
        button->setChecked(active);
        button->setIcon(drawingToolIcon(tool, active ? selectedInk : ink));
        button->setEnabled(!loading);
    }
    if (m_positionButton) {
        // The button stands for the whole menu. With DateRange active it shows that tool's icon in
        // the primary colour; with Pen active it falls back to LongPosition in the normal ink.
        const bool inMenu = positionRangeTools().contains(c.activeTool());
        const DrawingTool shown = inMenu ? c.activeTool() : DrawingTool::LongPosition;
        m_positionButton->setIcon(drawingToolIcon(shown, inMenu ? selectedInk : ink));
        m_positionButton->setProperty("shownTool", drawingToolName(shown));
        m_positionButton->setEnabled(!loading);
        const QList<QAction *> items = m_positionMenu->actions();
        for (qsizetype i = 0; i < items.size(); ++i) {
            // Item i belongs to tool i because the constructor added them in this order.
            const DrawingTool tool = positionRangeTools().at(i);
            items[i]->setIcon(drawingToolIcon(tool, ink));
            items[i]->setChecked(c.activeTool() == tool);
        }
    }
    const std::optional<ChartDrawing> selected = selectedOf(m_actions);
    // The settings button and the text button below are hidden, not just disabled, unless the
    // selected drawing is of their kind.
    m_fibSettings->setVisible(selected && selected->tool() == DrawingTool::Fibonacci);
    m_fibSettings->setIcon(drawingGlyphIcon(DrawingGlyph::Tune, ink));
    m_undo->setEnabled(c.canUndo());
    m_undo->setIcon(drawingGlyphIcon(DrawingGlyph::Undo, ink));
    m_redo->setEnabled(c.canRedo());
    m_redo->setIcon(drawingGlyphIcon(DrawingGlyph::Redo, ink));
    m_editText->setVisible(selected && selected->tool() == DrawingTool::Text);
    m_editText->setIcon(drawingGlyphIcon(DrawingGlyph::Edit, ink));
    m_delete->setEnabled(selected.has_value());
    m_delete->setIcon(drawingGlyphIcon(DrawingGlyph::Delete, ink));
    const qint64 tint = selected ? selected->color() : c.newDrawingColor();
    // Forces the alpha to ff so that a faint colour still gives a visible icon: 0x4026a69a is
    // drawn as 0xff26a69a. The property on the next line keeps the real value.
    m_palette->setIcon(drawingGlyphIcon(DrawingGlyph::Palette, argb(tint | (0xffLL << 24))));
    m_palette->setProperty("tint", tint);
    // Follows the visible drawings, not the selection: with none visible there is nothing to clear
    // from the user's view.
    m_clear->setEnabled(!c.visibleDrawings().isEmpty());
    m_clear->setIcon(drawingGlyphIcon(DrawingGlyph::LayersClear, ink));
    const bool failed = c.storageError();
    m_info->setIcon(drawingGlyphIcon(failed ? DrawingGlyph::Error : DrawingGlyph::Help,
                                     failed ? appliedTheme().error : ink));
    m_info->setToolTip(infoText());
    m_info->setProperty("storageError", failed);
}

void DrawingToolsPanel::openSheet()
{
    auto *sheet = new DrawingToolsSheet(m_actions);
    QWidget *window = this->window();
    const QRect area = window->rect();
    // Seven tenths of the window's height, at least 360, but never more than the window has: 800
    // gives 560, 480 gives 360 and 300 stays 300.
    const int height = std::min(area.height(), std::max(360, area.height() * 7 / 10));
    sheet->setProperty("placed", true);
    // The sheet has no parent widget and is placed in screen coordinates, hence mapToGlobal. It
    // spans the window's width and ends at its bottom edge: in a window 800 high its top lies at
    // 240.
    sheet->setGeometry(QRect(window->mapToGlobal(QPoint(0, area.height() - height)), QSize(area.width(), height)));
    auto task = runDrawingDialog(sheet, this);
    Q_UNUSED(task);
}

} // namespace vantorel
