#pragma once

#include <algorithm>

namespace vantorel {

// What a pane lets its gestures do with the shared transform. Zoom is horizontal only; a
// trackpad scroll pans and never zooms.
struct ChartZoomConfig
{
    double minScale = 1.0;
    double maxScale = 1.0;
    bool pan = true;
    bool scale = true;
    bool trackpadPans = true;

    // A maximum below the minimum counts as the minimum.
    double clampScale(double zoom) const { return std::clamp(zoom, minScale, std::max(minScale, maxScale)); }
};

} // namespace vantorel
