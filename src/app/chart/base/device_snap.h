#pragma once

#include <algorithm>
#include <cmath>

#include <QRectF>

namespace vantorel {

// A logical coordinate moved onto the nearest device pixel edge.
inline double snapToDevice(double v, double dpr)
{
    return std::round(v * dpr) / dpr;
}

// A rectangle with its edges on device pixels, at least one device pixel wide and, with
// keepHeight, high (a doji body still shows).
QRectF snappedRect(double left, double top, double right, double bottom, double dpr, bool keepHeight);

} // namespace vantorel
