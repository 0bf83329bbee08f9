/*
 * Paints a checkable button as a full-width row with an icon, an elided title and a switch.
 * QAbstractButton holds the checked state and the title; paintEvent() reads them afresh each time,
 * together with focus, hover and the applied theme. The size hints add up the same paddings and
 * widths that the painting uses, so a change to one needs the other.
 */
#include "foundation/widgets/switch_row.h"

#include <QKeyEvent>
#include <QPainter>

#include "foundation/settings/theme_apply.h"
#include "foundation/widgets/glyph_icon.h"

namespace vantorel {
namespace {
constexpr int kHeight = 52;
constexpr int kIcon = 22;
constexpr int kTrackWidth = 44;
constexpr int kTrackHeight = 24;
constexpr int kPadding = 12;
} // namespace

SwitchRow::SwitchRow(Glyph icon, const QString &title, QWidget *parent)
    : QAbstractButton(parent)
    , m_icon(icon)
{
    setText(title);
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // Has Qt repaint the row when the pointer enters or leaves, which the hover tint in
    // paintEvent() relies on.
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize SwitchRow::sizeHint() const
{
    // Four paddings: at both ends, between icon and title, and between title and switch. A title
    // 100 wide gives 48 + 22 + 100 + 44 = 214.
    return {kPadding * 4 + kIcon + fontMetrics().horizontalAdvance(text()) + kTrackWidth, kHeight};
}

QSize SwitchRow::minimumSizeHint() const
{
    // Keeps 40 pixels for the title, 154 in all; a longer title is elided when painted.
    return {kPadding * 4 + kIcon + kTrackWidth + 40, kHeight};
}

void SwitchRow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void SwitchRow::paintEvent(QPaintEvent *)
{
    const ThemeTokens &theme = appliedTheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half the 2-pixel focus ring, so the ring is not clipped at the edge.
    const QRectF area = QRectF(rect()).adjusted(1, 1, -1, -1);
    if (hasFocus()) {
        painter.setPen(QPen(theme.primary, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(area, 10, 10);
    } else if (underMouse() && isEnabled()) {
        QColor hover = theme.primary;
        hover.setAlphaF(0.06f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(hover);
        painter.drawRoundedRect(area, 10, 10);
    }
    const qreal fade = isEnabled() ? 1.0 : 0.45;
    // Set after the focus ring and the hover tint, so it fades just the icon, title and switch.
    painter.setOpacity(fade);
    const QRect iconBox(kPadding, (height() - kIcon) / 2, kIcon, kIcon);
    glyphIcon(m_icon, theme.onSurfaceVariant).paint(&painter, iconBox);

    const QRectF track(width() - kPadding - kTrackWidth, (height() - kTrackHeight) / 2.0, kTrackWidth, kTrackHeight);
    // In a row 300 wide the switch starts at 244 and the icon's last pixel is 33, so the title
    // starts at 45 and gets 244 - 33 - 24 = 187, ending 12 before the switch.
    const QRect textBox(iconBox.right() + kPadding, 0, int(track.left()) - iconBox.right() - 2 * kPadding, height());
    painter.setPen(theme.onSurface);
    painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft,
                     fontMetrics().elidedText(text(), Qt::ElideRight, textBox.width()));

    const bool on = isChecked();
    painter.setPen(on ? Qt::NoPen : QPen(theme.outline, 2));
    painter.setBrush(on ? theme.primary : theme.surfaceContainerHighest);
    painter.drawRoundedRect(track, kTrackHeight / 2.0, kTrackHeight / 2.0);
    // The knob is 18 across when on and 14 when off. Its centre lies 12 from the track's end,
    // leaving a margin of 3 or 5.
    const qreal knob = on ? kTrackHeight - 6 : kTrackHeight - 10;
    const qreal centreX = on ? track.right() - kTrackHeight / 2.0 : track.left() + kTrackHeight / 2.0;
    painter.setPen(Qt::NoPen);
    painter.setBrush(on ? theme.onPrimary : theme.outline);
    painter.drawEllipse(QPointF(centreX, track.center().y()), knob / 2, knob / 2);
}

} // namespace vantorel
