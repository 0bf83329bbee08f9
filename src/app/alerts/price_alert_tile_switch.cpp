/*
 * Paints a checkable button as a sliding switch and leaves clicks, keys and the checked state to
 * QAbstractButton. The painting reads the checked, enabled and focus states afresh each time and
 * stores none of them.
 */
#include "alerts/price_alert_tile_switch.h"

#include <QPainter>

#include "foundation/settings/theme_apply.h"

namespace vantorel {
namespace {
constexpr int kWidth = 44;
constexpr int kHeight = 26;
constexpr int kTrackHeight = 22;
} // namespace

PriceAlertTileSwitch::PriceAlertTileSwitch(QWidget *parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize PriceAlertTileSwitch::sizeHint() const
{
    return {kWidth, kHeight};
}

void PriceAlertTileSwitch::paintEvent(QPaintEvent *)
{
    const ThemeTokens &t = appliedTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset to leave room for the outline: at the hinted height of 26 the track runs from x = 1 to
    // 43 and from y = 2 to 24.
    const QRectF track(1, (height() - kTrackHeight) / 2.0, kWidth - 2, kTrackHeight);
    const bool on = isChecked();
    QColor fill = on ? t.primary : t.surfaceContainerHighest;
    QColor thumb = on ? t.onPrimary : t.outline;
    // Faded before the pen is chosen, so the border of a disabled switch that is off takes the
    // faded fill too.
    if (!isEnabled()) {
        fill.setAlphaF(0.38f);
        thumb.setAlphaF(0.5f);
    }
    p.setPen(on ? Qt::NoPen : QPen(isEnabled() ? t.outline : fill, 1.5));
    p.setBrush(fill);
    p.drawRoundedRect(track, kTrackHeight / 2.0, kTrackHeight / 2.0);
    // The thumb is 16 wide when on and 12 when off, and its centre sits half a track height from
    // the end: x = 32 when on, x = 12 when off.
    const double diameter = on ? kTrackHeight - 6 : kTrackHeight - 10;
    const double centreX = on ? track.right() - kTrackHeight / 2.0 : track.left() + kTrackHeight / 2.0;
    p.setPen(Qt::NoPen);
    p.setBrush(thumb);
    p.drawEllipse(QPointF(centreX, track.center().y()), diameter / 2, diameter / 2);
    if (hasFocus()) {
        p.setPen(QPen(t.primary, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(track.adjusted(-0.5, -0.5, 0.5, 0.5), kTrackHeight / 2.0, kTrackHeight / 2.0);
    }
}

} // namespace vantorel
