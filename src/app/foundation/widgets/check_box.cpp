#include "foundation/widgets/check_box.h"

#include <QPainter>
#include <QPainterPath>

#include "foundation/widgets/tinted_icon.h"

namespace vantorel {

CheckBox::CheckBox(QWidget *parent)
    : QCheckBox(parent)
{
    setCursor(Qt::PointingHandCursor);
}

QSize CheckBox::sizeHint() const
{
    const QFontMetrics metrics(font());
    return {kBox + kGap + metrics.horizontalAdvance(text()) + 2, std::max(kBox, metrics.height()) + 6};
}

QSize CheckBox::minimumSizeHint() const
{
    return sizeHint();
}

bool CheckBox::hitButton(const QPoint &pos) const
{
    return rect().contains(pos);
}

void CheckBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    const int boxX = rightToLeft ? width() - kBox - 1 : 1;
    const QRectF box(boxX + 0.5, (height() - kBox) / 2.0 + 0.5, kBox - 1, kBox - 1);
    const QPalette &colors = palette();
    const QColor accent = colors.color(QPalette::Highlight);
    const QColor outline = hasFocus() ? accent : colors.color(QPalette::PlaceholderText);
    painter.setPen(QPen(isChecked() ? accent : outline, 1.5));
    painter.setBrush(isChecked() ? accent : colors.color(QPalette::Base));
    painter.drawRoundedRect(box, 3, 3);
    if (isChecked())
        accountIcon(AccountIcon::Check, colors.color(QPalette::HighlightedText)).paint(&painter, box.toRect().adjusted(2, 2, -2, -2));

    painter.setPen(colors.color(isEnabled() ? QPalette::WindowText : QPalette::PlaceholderText));
    const QRect textArea = rightToLeft ? QRect(0, 0, width() - kBox - kGap, height())
                                       : QRect(kBox + kGap, 0, width() - kBox - kGap, height());
    painter.drawText(textArea, Qt::AlignVCenter | (rightToLeft ? Qt::AlignRight : Qt::AlignLeft), text());
}

} // namespace vantorel
