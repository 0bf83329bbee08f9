/*
 * Builds a row of icon buttons that forward clicks to the edit actions, and refreshes their look
 * from the drawing it is given. The constructor creates the buttons once, without icons, and
 * leaves the bar hidden; showFor then sets icons, visibility, colours and position on each call
 * that has a drawing. The bar keeps no copy of that drawing, so a click acts on whatever the
 * actions object treats as selected at that moment.
 */
#include "chart/drawings/drawing_selection_toolbar.h"

#include <QHBoxLayout>
#include <QToolButton>

#include "chart/drawings/chart_drawing_controller.h"
#include "chart/drawings/drawing_edit_actions.h"
#include "chart/drawings/drawing_icons.h"
#include "chart/drawings/drawing_texts.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"

using namespace Qt::StringLiterals;

namespace vantorel {

// The actions are kept by reference, so they must outlive the bar.
DrawingSelectionToolbar::DrawingSelectionToolbar(DrawingEditActions &actions, QWidget *parent)
    : QFrame(parent), m_actions(actions)
{
    setObjectName(u"drawing-selection-panel"_s);
    setAutoFillBackground(false);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(0);
    m_settings = button(u"drawing-selection-settings"_s, drawingText::fibonacciSettings());
    connect(m_settings, &QToolButton::clicked, this, [this] { m_actions.openSelectedFibonacciSettings(); });
    m_editText = button(u"drawing-selection-edit-text"_s, drawingText::editText());
    connect(m_editText, &QToolButton::clicked, this, [this] {
        // The handler does not wait for the edit: the result is dropped when the lambda returns.
        auto task = m_actions.editSelectedText(this);
        Q_UNUSED(task);
    });
    m_palette = button(u"drawing-selection-palette"_s, drawingText::openColourPalette());
    connect(m_palette, &QToolButton::clicked, this, [this] {
        auto task = m_actions.recolor(this);
        Q_UNUSED(task);
    });
    m_lock = button(u"drawing-selection-lock"_s, drawingText::lockPosition());
    connect(m_lock, &QToolButton::clicked, this, [this] { m_actions.toggleDrawingLock(); });
    m_duplicate = button(u"drawing-selection-duplicate"_s, drawingText::duplicateDrawing());
    connect(m_duplicate, &QToolButton::clicked, this, [this] { m_actions.duplicateSelectedDrawing(); });
    m_delete = button(u"drawing-selection-delete"_s, drawingText::deleteSelected());
    connect(m_delete, &QToolButton::clicked, this, [this] {
        // Looked up on each click because it may be null, and then the click does nothing.
        if (ChartDrawingController *controller = m_actions.controller())
            controller->deleteSelectedDrawing();
    });
    for (QToolButton *b : {m_settings, m_editText, m_palette, m_lock, m_duplicate, m_delete})
        row->addWidget(b);
    hide();
}

QToolButton *DrawingSelectionToolbar::button(const QString &key, const QString &tip)
{
    auto *b = new QToolButton(this);
    b->setObjectName(key);
    b->setToolTip(tip);
    // The button shows only an icon, so the tip is also its name for screen readers.
    b->setAccessibleName(tip);
    b->setAutoRaise(true);
    b->setIconSize(QSize(20, 20));
    b->setFixedSize(34, 34);
    return b;
}

void DrawingSelectionToolbar::showFor(const std::optional<ChartDrawing> &drawing, int right, int top)
{
    if (!drawing) {
        hide();
        return;
    }
    const ThemeTokens &theme = appliedTheme();
    // The selector must match the object name set in the constructor; it keeps the background off
    // the child buttons.
    setStyleSheet(u"#drawing-selection-panel { background: %1; border-radius: 8px; }"_s
                      .arg(theme.surfaceContainerHigh.name()));
    const QColor ink = theme.onSurface;
    m_settings->setVisible(drawing->tool() == DrawingTool::Fibonacci);
    m_settings->setIcon(drawingGlyphIcon(DrawingGlyph::Tune, ink));
    m_editText->setVisible(drawing->tool() == DrawingTool::Text);
    m_editText->setIcon(drawingGlyphIcon(DrawingGlyph::Edit, ink));
    // The OR forces full alpha, so the icon of a translucent drawing stays readable: 0x3326A69A is
    // drawn as 0xFF26A69A.
    m_palette->setIcon(drawingGlyphIcon(DrawingGlyph::Palette,
                                        QColor::fromRgba(static_cast<QRgb>(drawing->color() | 0xff000000LL))));
    m_lock->setIcon(drawingGlyphIcon(drawing->locked() ? DrawingGlyph::Lock : DrawingGlyph::LockOpen, ink));
    m_lock->setProperty("locked", drawing->locked());
    m_duplicate->setIcon(drawingGlyphIcon(DrawingGlyph::Copy, ink));
    m_delete->setIcon(drawingGlyphIcon(DrawingGlyph::Delete, ink));
    // Must follow the visibility changes and precede move(), which uses width(). Four visible
    // buttons give 4 * 34 + 4 = 140, so right = 800 puts the left edge at 658.
    adjustSize();
    move(right - 2 - width(), top + 2);
    show();
    raise();
}

} // namespace vantorel
