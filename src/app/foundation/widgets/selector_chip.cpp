/*
 * Paints a pill-shaped button by hand and measures it with the same constants, so the size hints
 * and the drawing have to change together. The label font is worked out on demand from the size of
 * the window the chip belongs to, and the label is cut with an ellipsis to the room left beside
 * the fixed parts. A click, from the mouse or the keyboard, ends in the stored tap action, and
 * having such an action is what enables the chip. Setters that alter the content ask for a new
 * layout and a repaint.
 */
#include "foundation/widgets/selector_chip.h"

#include <cmath>

#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include "foundation/widgets/compact_selector_metrics.h"
#include "foundation/widgets/window_size_watch.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/widgets/glyph_icon.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr int kPadStart = 12;
constexpr int kPadEnd = 6;
constexpr int kIconSize = 16;
constexpr int kIconGap = 3;
constexpr int kArrowSize = 18;

int advance(const QFont &font, const QString &text)
{
    // A pixel to spare: the integer advance can fall short of what eliding measures.
    return int(std::ceil(QFontMetricsF(font).horizontalAdvance(text))) + 1;
}
} // namespace

QSizeF selectorLayoutSize(const QWidget *widget)
{
    // Climbs from a dialog, sheet or popup to the window of its parent, repeating for nested ones:
    // a menu opened from a dialog over the main window ends at the main window. A popup's own
    // small size would otherwise decide the label font.
    const QWidget *top = widget->window();
    while (top->parentWidget()
           && (top->windowType() == Qt::Dialog || top->windowType() == Qt::Sheet || top->windowType() == Qt::Popup))
        top = top->parentWidget()->window();
    // A widget that is its own window, or a window that has no size yet, falls through to
    // windowLayoutSize().
    if (top != widget && !top->size().isEmpty())
        return top->size();
    return windowLayoutSize(widget);
}

QFont compactLabelFont(const QWidget *widget)
{
    return panelFont(QGuiApplication::font(), compactLabelStyle(selectorLayoutSize(widget)));
}

SelectorChip::SelectorChip(QWidget *parent)
    : QAbstractButton(parent)
{
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    // The chip starts without a tap action, so it starts disabled; setOnTap() enables it.
    setEnabled(false);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_onTap) {
            const auto tap = m_onTap; // the action may replace it
            tap();
        }
    });
    // The label size follows the window's shortest side.
    new WindowSizeWatch(this, [this] { updateGeometry(); update(); });
}

void SelectorChip::setLabel(const QString &label)
{
    setText(label);
    setAccessibleName(label);
    updateGeometry();
    update();
}

void SelectorChip::setOnTap(std::function<void()> onTap)
{
    m_onTap = std::move(onTap);
    // When this flips the enabled state, changeEvent() follows and repaints the label in its other
    // colour.
    setEnabled(bool(m_onTap));
    setCursor(m_onTap ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void SelectorChip::setTooltipText(const QString &tooltip)
{
    // Blanks say nothing: no tooltip for them.
    setToolTip(tooltip.trimmed().isEmpty() ? QString() : tooltip.trimmed());
}

void SelectorChip::setLeadingIcon(const QIcon &icon)
{
    m_leadingIcon = icon;
    updateGeometry();
    update();
}

void SelectorChip::setMaximumLabelWidth(int width)
{
    // A negative width counts as 0, which keeps the size hints from falling below fixedWidth().
    m_maximumLabelWidth = qMax(0, width);
    updateGeometry();
    update();
}

QFont SelectorChip::labelFont() const
{
    return compactLabelFont(this);
}

QColor SelectorChip::labelColor() const
{
    const ThemeTokens &theme = appliedTheme();
    return isEnabled() ? theme.onSurface : theme.onSurfaceVariant;
}

int SelectorChip::fixedWidth() const
{
    // Everything but the label: 12 + 18 + 6 = 36 without an icon, and 16 + 3 more, 55, with one.
    return kPadStart + (m_leadingIcon.isNull() ? 0 : kIconSize + kIconGap) + kArrowSize + kPadEnd;
}

int SelectorChip::labelRoom() const
{
    // With an icon and a chip 150 wide, 150 - 55 = 95 is below the default maximum of 120, so the
    // label gets 95. A chip narrower than its fixed parts gives 0 rather than a negative width.
    return qMax(0, qMin(m_maximumLabelWidth, width() - fixedWidth()));
}

QString SelectorChip::shownLabel() const
{
    return QFontMetrics(labelFont()).elidedText(text(), Qt::ElideRight, labelRoom());
}

QSize SelectorChip::sizeHint() const
{
    const QFont font = labelFont();
    const int label = qMin(m_maximumLabelWidth, advance(font, text()));
    // A font 20 high gives 28, so the minimum of 36 holds; one 32 high gives 40 and the chip
    // grows.
    return {fixedWidth() + label, qMax(kMinimumHeight, QFontMetrics(font).height() + 8)};
}

QSize SelectorChip::minimumSizeHint() const
{
    const QFont font = labelFont();
    // The layout may squeeze the chip until just the ellipsis fits; shownLabel() then shortens the
    // text to match.
    const int label = qMin(m_maximumLabelWidth, advance(font, u"\u2026"_s));
    return {fixedWidth() + label, sizeHint().height()};
}

void SelectorChip::paintEvent(QPaintEvent *)
{
    const ThemeTokens &theme = appliedTheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the 1-pixel outline on the pixels, so it stays sharp and is not
    // clipped at the edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = box.height() / 2;
    painter.setPen(QPen(hasFocus() && isEnabled() ? theme.primary : theme.outlineVariant, 1));
    painter.setBrush(isDown() ? theme.surfaceContainerHigh : theme.surface);
    painter.drawRoundedRect(box, radius, radius);

    const QColor tone = labelColor();
    int x = kPadStart;
    if (!m_leadingIcon.isNull()) {
        m_leadingIcon.paint(&painter, QRect(x, (height() - kIconSize) / 2, kIconSize, kIconSize));
        x += kIconSize + kIconGap;
    }
    const QString shown = shownLabel();
    painter.setFont(labelFont());
    painter.setPen(tone);
    const int room = labelRoom();
    // The arrow follows the drawn text, not the chip's right edge. Text 60.4 wide measures 61 + 1
    // = 62, which puts the arrow at 12 + 62 = 74 without an icon. The limit stops the spare pixel
    // from pushing the arrow beyond the label's room.
    const int used = qMin(room, advance(labelFont(), shown));
    painter.drawText(QRect(x, 0, used, height()), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, shown);
    x += used;
    glyphIcon(Glyph::ArrowDropDownRounded, tone)
        .paint(&painter, QRect(x, (height() - kArrowSize) / 2, kArrowSize, kArrowSize));
}

void SelectorChip::keyPressEvent(QKeyEvent *event)
{
    // Enter opens the choice as Space does.
    if (isEnabled() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void SelectorChip::changeEvent(QEvent *event)
{
    const QEvent::Type type = event->type();
    // Font and colours are computed at each use, so there is no cached value to clear here; a new
    // layout and a repaint are enough.
    if (type == QEvent::PaletteChange || type == QEvent::FontChange || type == QEvent::EnabledChange) {
        updateGeometry();
        update();
    }
    QAbstractButton::changeEvent(event);
}

} // namespace vantorel
