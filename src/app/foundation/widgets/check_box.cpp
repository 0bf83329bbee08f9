/*
 * Computes its size from the indicator, the gap and the text's width, uses it as the minimum too,
 * and counts a press anywhere in its rectangle as a hit.
 */
#include "foundation/widgets/check_box.h"

#include <QFontMetrics>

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

} // namespace vantorel
