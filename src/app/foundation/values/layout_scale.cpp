/*
 * Derives layout classes, font sizes and lengths from the window size.
 */
#include "foundation/values/layout_scale.h"

#include <algorithm>
#include <cmath>

#include <QtGlobal>

namespace vantorel {

bool isCompactLayout(QSizeF screen)
{
    return std::min(screen.width(), screen.height()) < 600;
}

bool isWideLayout(QSizeF screen)
{
    // The compact test comes first and guarantees a height of at least 600 before the division. A
    // 1366 by 768 window is wide, with a ratio of about 1.78.
    return !isCompactLayout(screen) && screen.width() >= 1100 && screen.height() <= 800
        && screen.width() / screen.height() >= 1.55;
}

double scaledFontSize(QSizeF screen, double size)
{
    if (isCompactLayout(screen))
        return size >= 10 ? size : 10;
    if (size <= 10.5)
        return 12;
    if (size <= 12)
        return 14;
    if (size <= 16)
        return 16;
    // For example, 18 gives 22.5 and so 23.
    return std::round(size * 1.25);
}

double wideLayoutScale(QSizeF screen, double length)
{
    return isCompactLayout(screen) ? length : length * 14.0 / 11.0;
}

bool isDesktopPlatform()
{
#if defined(Q_OS_LINUX) || defined(Q_OS_MACOS) || defined(Q_OS_WIN)
    return true;
#else
    return false;
#endif
}

} // namespace vantorel
