/*
 * Does the arithmetic between zoom, translation and candles as free functions without shared
 * state. One turns a transform into the range of candles to draw, one adapts the zoom to added
 * rows, and pinchTransform() applies a pinch step, using clampTx() for both translations.
 */
#include "chart/base/chart_window.h"

#include <algorithm>
#include <cmath>

namespace vantorel {

namespace {

constexpr double kMaxRescaledZoom = 256.0;

bool allFinite(std::initializer_list<double> values)
{
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

} // namespace

IndexRange visibleIndexRangeFromTransform(int count, double dataMax, double dataMin, double scale, double translateX,
                                          double width)
{
    if (count < 1)
        return {};
    const double lastIndex = count - 1;
    if (!allFinite({width, scale, translateX, dataMin, dataMax}) || width <= 0 || scale <= 0 || dataMax <= dataMin)
        return {0, count - 1};
    // With 100 candles over 0..99, scale 2, translateX -400 and width 400, the left edge falls at
    // 400 / 800 * 99 = 49.5, so first is 49 - 2 = 47; the right edge falls at 99 and last is
    // clamped to 99.
    const double span = dataMax - dataMin;
    // Clamped as doubles: a far pan gives values beyond int.
    const double first = std::clamp(std::floor(-translateX / (scale * width) * span + dataMin) - 2, 0.0, lastIndex);
    const double last =
        std::clamp(std::ceil(dataMin + (width - translateX) / (scale * width) * span) + 2, first, lastIndex);
    return {static_cast<int>(first), static_cast<int>(last)};
}

double rescaleZoomForCandleCount(int oldCount, int newCount, double zoom, double extra)
{
    const double z = std::isfinite(zoom) ? std::clamp(zoom, 1.0, kMaxRescaledZoom) : 1.0;
    const double before = oldCount - 1 + extra;
    if (before <= 0)
        return z;
    // From 101 to 201 candles with no extra, zoom 2 becomes 2 * 200 / 100 = 4. An equal or smaller
    // count leaves the zoom as it is.
    const double after = newCount - 1 + extra;
    if (before < after)
        return std::clamp(z * after / before, 1.0, kMaxRescaledZoom);
    return z;
}

bool differsBeyondEpsilon(double a, double b)
{
    if (!std::isfinite(a) || !std::isfinite(b))
        return false;
    return std::abs(a - b) > 0.0001;
}

double clampTx(double tx, double zoom, double w)
{
    if (!std::isfinite(tx))
        return 0.0;
    // Zoom 3 over a width of 400 allows -800..0. Below zoom 1 the product is positive, and the min
    // keeps the bounds in order for std::clamp.
    const double lowest = std::isfinite(zoom) && std::isfinite(w) ? std::min(w * (1 - zoom), 0.0) : 0.0;
    return std::clamp(tx, lowest, 0.0);
}

ViewTransform pinchTransform(const ViewTransform &m, double f, double maxScale, double f0, double r, double h,
                             double w)
{
    const double z = m.zoom();
    if (!std::isfinite(r) || r <= 0 || !(z > 0))
        return m;
    // A maximum below 1 (or not a number) counts as 1.
    const double top = maxScale >= 1.0 ? maxScale : 1.0;
    // The translation uses the clamped zoom, so the focal point holds at the limits too. With tx
    // -100, z 2 and f0 200 the content point is 150; r 1.5 gives zoom 3, and f 220 gives 220 - 450
    // = -230.
    const double zoom = std::clamp(r * z, 1.0, top);
    // The y range has the same shape as the x range, over the height.
    return ViewTransform::uniform(zoom, clampTx(f - (f0 - m.tx()) / z * zoom, zoom, w), clampTx(m.ty(), zoom, h));
}

} // namespace vantorel
