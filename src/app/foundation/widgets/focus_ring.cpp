/*
 * Strokes a rounded outline along the inside edge of a widget that has the focus.
 */
#include "foundation/widgets/focus_ring.h"

#include <QPainter>
#include <QWidget>

#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"

namespace vantorel {

void paintFocusRing(QWidget *widget, int radius)
{
    if (!widget->hasFocus())
        return;
    QPainter painter(widget);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(appliedTheme().primary, 2));
    painter.setBrush(Qt::NoBrush);
    // The 2-wide pen straddles its path, so a 1-unit inset keeps the outer half inside the widget.
    painter.drawRoundedRect(QRectF(widget->rect()).adjusted(1, 1, -1, -1), radius, radius);
}

} // namespace vantorel
