#pragma once

#include <QSizeF>

namespace vantorel {

// Layout rules by the size of the window's content in logical pixels ("the screen").

// The shorter side is below 600.
bool isCompactLayout(QSizeF screen);
// Not compact, at least 1100 wide, at most 800 high and at least 1.55 times as wide as high.
bool isWideLayout(QSizeF screen);
// Compact: at least 10. Otherwise 12 up to 10.5, 14 up to 12, 16 up to 16, above that the size
// times 1.25 rounded to a whole number.
double scaledFontSize(QSizeF screen, double size);
// Unchanged on a compact layout, else times 14/11.
double wideLayoutScale(QSizeF screen, double length);
// Linux, macOS or Windows.
bool isDesktopPlatform();

} // namespace vantorel
