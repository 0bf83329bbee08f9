/*
 * Paints one option row of fixed height, with its label at the left and room for a check at the
 * right. Hover is tracked in the enter and leave handlers, and the painting combines it with focus
 * and the pressed state into one background tint. The check is fixed at construction and does not
 * follow the button's own checked state.
 */
#include "dashboard/panel_kit/coin_picker_row_button.h"

#include <QPainter>

#include "foundation/settings/theme_apply.h"
#include "foundation/widgets/glyph_icon.h"

namespace vantorel {
namespace {
constexpr int kHeight = 40;
constexpr int kPaddingX = 16;
constexpr int kCheckSize = 20;
} // namespace

CoinPickerRowButton::CoinPickerRowButton(const QString &label, bool checked, QWidget *parent)
    : QAbstractButton(parent)
    , m_checked(checked)
{
    setText(label);
    setAccessibleName(label);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize CoinPickerRowButton::sizeHint() const
{
    // Room for the check is kept in rows without one too, so labels are elided at the same place:
    // 60 pixels plus the label.
    return {kPaddingX * 2 + fontMetrics().horizontalAdvance(text()) + 8 + kCheckSize, kHeight};
}

QSize CoinPickerRowButton::minimumSizeHint() const
{
    return {kPaddingX * 2 + kCheckSize, kHeight};
}

void CoinPickerRowButton::paintEvent(QPaintEvent *)
{
    const ThemeTokens &theme = appliedTheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A disabled row gets no tint, only the paler text below.
    if (isEnabled() && (m_hovered || hasFocus() || isDown())) {
        QColor fill = theme.onSurface;
        fill.setAlphaF(isDown() ? 0.12 : 0.08);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(rect().adjusted(4, 1, -4, -1), 8, 8);
    }
    QColor textColor = theme.onSurface;
    if (!isEnabled())
        textColor.setAlphaF(0.38);
    const QRect checkBox(width() - kPaddingX - kCheckSize, (height() - kCheckSize) / 2, kCheckSize, kCheckSize);
    // In a row 200 wide the check starts at 164, leaving 164 - 8 - 16 = 140 for the label.
    const QRect textRect(kPaddingX, 0, checkBox.left() - 8 - kPaddingX, height());
    painter.setPen(textColor);
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                     fontMetrics().elidedText(text(), Qt::ElideRight, textRect.width()));
    if (m_checked)
        glyphIcon(Glyph::Check, theme.primary).paint(&painter, checkBox);
}

void CoinPickerRowButton::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    // The tint depends on the flag, so the row has to be painted again.
    update();
    QAbstractButton::enterEvent(event);
}

void CoinPickerRowButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace vantorel
