/*
 * Gives each icon of the enum in the asked colour, from one of two sources. Add, the chevrons and
 * SelectAll are stroked here: coinIcon passes a draw function to drawn(), which runs it once per
 * pixmap size. The others come from the shared icon functions.
 */
#include "settings/coin_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "foundation/widgets/glyph_icon.h"
#include "foundation/widgets/tinted_icon.h"

namespace vantorel {
namespace {
// Drawn on a 24-unit grid, like the shared glyphs, at a few sizes so they stay sharp.
QIcon drawn(const QColor &color, void (*draw)(QPainter &))
{
    QIcon icon;
    for (const int size : {16, 20, 24, 32, 48}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // Scaling the painter lets the draw functions keep to grid units, and the pen scales with
        // them: its 2.2 units are 4.4 pixels at size 48 and about 1.5 at size 16.
        painter.scale(size / 24.0, size / 24.0);
        QPen pen(color, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        draw(painter);
        // Painting ends before the icon takes its copy, as a pixmap should not be copied while a
        // painter is active on it.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

void drawAdd(QPainter &painter)
{
    painter.drawLine(QPointF(12, 5), QPointF(12, 19));
    painter.drawLine(QPointF(5, 12), QPointF(19, 12));
}

void drawChevronLeft(QPainter &painter)
{
    const QPointF points[] = {{14.5, 6}, {8.5, 12}, {14.5, 18}};
    painter.drawPolyline(points, 3);
}

void drawChevronRight(QPainter &painter)
{
    const QPointF points[] = {{9.5, 6}, {15.5, 12}, {9.5, 18}};
    painter.drawPolyline(points, 3);
}

void drawSelectAll(QPainter &painter)
{
    // The box covers 4 to 20 on both axes, and the tick keeps inside it, from 8 to 16.5 across.
    painter.drawRoundedRect(QRectF(4, 4, 16, 16), 2.5, 2.5);
    const QPointF tick[] = {{8, 12.2}, {11, 15.2}, {16.5, 9}};
    painter.drawPolyline(tick, 3);
}
} // namespace

QIcon coinIcon(CoinIcon icon, const QColor &color)
{
    switch (icon) {
    case CoinIcon::Add:
        return drawn(color, drawAdd);
    case CoinIcon::Delete:
        return accountIcon(AccountIcon::DeleteForever, color);
    case CoinIcon::ChevronLeft:
        return drawn(color, drawChevronLeft);
    case CoinIcon::ChevronRight:
        return drawn(color, drawChevronRight);
    case CoinIcon::SelectAll:
        return drawn(color, drawSelectAll);
    case CoinIcon::Search:
        return glyphIcon(Glyph::Search, color);
    case CoinIcon::Clear:
        return glyphIcon(Glyph::Close, color);
    }
    // Reached only by a value outside the enum, which gives a null icon. Without a default label
    // the compiler can warn when a new enumerator has no case.
    return {};
}

} // namespace vantorel
