/*
 * Splits the price pane between plot and axis for a given screen size, and limits the zoom by the
 * number of candles.
 */
#include "chart/my_chart_layout.h"

#include <algorithm>
#include <cmath>

namespace vantorel {

ChartLayoutConstants ChartLayoutConstants::forScreen(double width, double shortestSide)
{
    const bool wide = width >= 600;
    const bool compact = shortestSide < 600;
    ChartLayoutConstants c;
    c.initialVisibleCandles = width < 600 ? 60 : 300;
    c.chartSidePadding = wide ? 24 : 8;
    c.priceAxisWidth = wide ? 46 : 38;
    if (!compact)
        c.priceAxisWidth *= 14.0 / 11.0;
    return c;
}

double plotWidthOf(double paneWidth, const ChartLayoutConstants &layout)
{
    if (!std::isfinite(paneWidth) || paneWidth <= 0)
        return 0;
    // A pane 360 wide with axis 38 and padding 8 leaves 314; one 40 wide leaves 0.
    return std::clamp(paneWidth - (layout.priceAxisWidth + layout.chartSidePadding), 0.0, paneWidth);
}

double maxZoomFor(qsizetype candleCount)
{
    // 600 candles allow a zoom of 50.
    return std::clamp(static_cast<double>(candleCount) / 12.0, 1.0, 256.0);
}

} // namespace vantorel
