#pragma once

#include <QColor>
#include <QString>

namespace vantorel {

// The scanner's colours of rises, falls and directions, opaque, from the rising-colour choice in
// force when they are asked for.
QColor markerRisingColor();
QColor markerFallingColor();
// "BULLISH" rises, "BEARISH" falls (in any case), anything else is slate.
QColor scannerDirectionColor(const QString &direction);

} // namespace vantorel
