/*
 * Turns an icon of the heat map, a colour and a size into a pixmap or a QIcon. Two shapes are
 * painted here and the others come from the Market Confirmation set. pulseIcon goes through
 * pulseIconPixmap, which keeps each finished pixmap in a static hash, so a repeated request costs
 * one key lookup.
 */
#include "panels/evidence/pulse/pulse_icons.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include "panels/evidence/confirmation/confirmation_icons.h"

namespace vantorel {
namespace {
// The two the Market Confirmation set has no drawing for, on its 24 by 24 grid.
QPixmap drawOwn(PulseIcon icon, const QColor &color, int size, qreal ratio)
{
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The painter already works in logical pixels because of the ratio set above, so the grid
    // needs scaling by size alone: size 12 halves every coordinate.
    p.scale(size / 24.0, size / 24.0);
    p.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    if (icon == PulseIcon::MinusCircle) {
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.drawLine(QPointF(8, 12), QPointF(16, 12));
    } else {
        // A loop of two rounds side by side.
        QPainterPath path;
        path.moveTo(12, 12);
        path.cubicTo(15, 7, 21, 7, 21, 12);
        path.cubicTo(21, 17, 15, 17, 12, 12);
        path.cubicTo(9, 7, 3, 7, 3, 12);
        path.cubicTo(3, 17, 9, 17, 12, 12);
        p.drawPath(path);
    }
    return pixmap;
}

ConfirmationIcon borrowed(PulseIcon icon)
{
    switch (icon) {
    case PulseIcon::CloudOff:
        return ConfirmationIcon::CloudOff;
    case PulseIcon::Clock:
        return ConfirmationIcon::Clock;
    case PulseIcon::Hourglass:
        return ConfirmationIcon::Hourglass;
    case PulseIcon::TrendUp:
        return ConfirmationIcon::TrendUp;
    case PulseIcon::TrendDown:
        return ConfirmationIcon::TrendDown;
    case PulseIcon::Warning:
        return ConfirmationIcon::Warning;
    // Split ends here. The two icons drawn above never arrive, since the caller tests for them
    // first.
    default:
        return ConfirmationIcon::Shuffle;
    }
}
} // namespace

const QPixmap &pulseIconPixmap(PulseIcon icon, const QColor &color, int size, qreal ratio)
{
    static QHash<QString, QPixmap> cache;
    // All four inputs shape the pixels, so all four belong in the key; rgba() keeps colours apart
    // that differ in alpha alone.
    const QString key = QString::number(int(icon)) + u'|' + QString::number(color.rgba()) + u'|'
                        + QString::number(size) + u'|' + QString::number(ratio);
    auto found = cache.find(key);
    if (found == cache.end()) {
        QPixmap pixmap = icon == PulseIcon::MinusCircle || icon == PulseIcon::Infinity
                             ? drawOwn(icon, color, size, ratio)
                             : confirmationIcon(borrowed(icon), color, size).pixmap(QSize(size, size), ratio);
        found = cache.insert(key, pixmap);
    }
    // The reference points into the hash, and a later insert may move its entries, so copy the
    // pixmap to keep it.
    return *found;
}

QIcon pulseIcon(PulseIcon icon, const QColor &color, int size)
{
    QIcon out;
    for (const qreal ratio : {1.0, 2.0})
        out.addPixmap(pulseIconPixmap(icon, color, size, ratio));
    return out;
}

} // namespace vantorel
