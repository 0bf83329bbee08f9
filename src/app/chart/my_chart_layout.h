#pragma once

#include <QtGlobal>

namespace vantorel {

// The layout constants the zoom arithmetic needs, by the screen's width in logical pixels.
struct ChartLayoutConstants
{
    int initialVisibleCandles = 300;
    double chartSidePadding = 24;
    double priceAxisWidth = 46.0 * 14.0 / 11.0;

    // Compact: the screen's shortest side is below 600.
    static ChartLayoutConstants forScreen(double width, double shortestSide);
    bool operator==(const ChartLayoutConstants &) const = default;
};

// The pane width without the price axis and its padding, within 0..pane width; 0 when the pane
// width is not a positive finite number.
double plotWidthOf(double paneWidth, const ChartLayoutConstants &layout);

// n / 12 within 1..256.
double maxZoomFor(qsizetype candleCount);

} // namespace vantorel
