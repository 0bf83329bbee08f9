#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

#include "panels/evidence/pulse/pulse_rules.h"

namespace vantorel {

// The heat map's icons, drawn at the size in the colour.
QIcon pulseIcon(PulseIcon icon, const QColor &color, int size = 14);
// The same as a pixmap at the device pixel ratio, cached: tiles paint it on every scroll frame.
const QPixmap &pulseIconPixmap(PulseIcon icon, const QColor &color, int size, qreal devicePixelRatio);

} // namespace vantorel
