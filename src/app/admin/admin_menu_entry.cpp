/*
 * Draws and sizes one clickable row of a menu. The size hint and the painting share the same font
 * arithmetic, so a change to the gaps in one has to be matched in the other. Clicks come from the
 * button base class, and the key handler adds the Enter keys to it.
 */
#include "admin/admin_menu_entry.h"

#include <QKeyEvent>
#include <QPainter>

#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"

using namespace Qt::StringLiterals;

namespace vantorel {

AdminMenuEntry::AdminMenuEntry(const QIcon &icon, const QString &title, const QString &subtitle, QWidget *parent)
    : QAbstractButton(parent)
    , m_subtitle(subtitle)
{
    setIcon(icon);
    setText(title);
    setAccessibleName(title);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize AdminMenuEntry::sizeHint() const
{
    const QFontMetrics metrics(font());
    // With a font 16 high, a lone title gives max(48, 40) = 48, and a title with subtitle gives 32
    // + 28 = 60: two lines, a gap of 4 and margins of 12.
    return QSize(320, m_subtitle.isEmpty() ? std::max(48, metrics.height() + 24) : metrics.height() * 2 + 28);
}

void AdminMenuEntry::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemeTokens &theme = appliedTheme();
    if (hasFocus() || underMouse())
        painter.fillRect(rect(), theme.surfaceContainerHigh);
    icon().paint(&painter, QRect(16, (height() - 24) / 2, 24, 24));
    const QFontMetrics metrics(font());
    const int left = 56;
    // The 40 kept free on the right hold the chevron, which is centred 24 from the edge, so long
    // texts are elided before they reach it.
    const int right = width() - 40;
    painter.setPen(theme.onSurface);
    if (m_subtitle.isEmpty()) {
        painter.drawText(QRect(left, 0, right - left, height()), Qt::AlignVCenter | Qt::AlignLeft,
                         metrics.elidedText(text(), Qt::ElideRight, right - left));
    } else {
        // Centres both lines and their gap as one block: at height 60 and font height 16, top is
        // 12 and the subtitle starts at 32.
        const int top = (height() - metrics.height() * 2 - 4) / 2;
        painter.drawText(QRect(left, top, right - left, metrics.height()), Qt::AlignLeft,
                         metrics.elidedText(text(), Qt::ElideRight, right - left));
        painter.setPen(theme.onSurfaceVariant);
        painter.drawText(QRect(left, top + metrics.height() + 4, right - left, metrics.height()), Qt::AlignLeft,
                         metrics.elidedText(m_subtitle, Qt::ElideRight, right - left));
    }
    painter.setPen(QPen(theme.onSurfaceVariant, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF c(width() - 24, height() / 2.0);
    painter.drawPolyline(QPolygonF{c + QPointF(-3, -6), c + QPointF(3, 0), c + QPointF(-3, 6)});
}

void AdminMenuEntry::keyPressEvent(QKeyEvent *event)
{
    // QAbstractButton clicks on Space by itself; Return and the keypad's Enter need this branch.
    // It returns early so the base class does not handle the same press again.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

} // namespace vantorel
