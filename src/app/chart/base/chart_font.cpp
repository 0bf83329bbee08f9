/*
 * Builds a QFont from a fractional pixel size, rounded and at least 1, and a weight held to
 * 1..1000, the range Qt accepts.
 */
#include "chart/base/chart_font.h"

#include <algorithm>
#include <cmath>

namespace vantorel {

QFont chartFont(double pixelSize, int weight)
{
    QFont font;
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelSize))));
    font.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 1, 1000)));
    return font;
}

} // namespace vantorel
