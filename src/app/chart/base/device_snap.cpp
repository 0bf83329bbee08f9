/*
 * Builds rectangles whose edges sit on device pixels, putting swapped sides in order first.
 */
#include "chart/base/device_snap.h"

namespace vantorel {

QRectF snappedRect(double left, double top, double right, double bottom, double dpr, bool keepHeight)
{
    const double d = dpr > 0 ? dpr : 1.0;
    double l = snapToDevice(std::min(left, right), d);
    double r = snapToDevice(std::max(left, right), d);
    // At dpr 2, sides 10.1 and 10.2 both snap to 10, so the right becomes 10.5.
    if (r - l < 1.0 / d)
        r = l + 1.0 / d;
    double t = snapToDevice(std::min(top, bottom), d);
    double b = snapToDevice(std::max(top, bottom), d);
    if (keepHeight && b - t < 1.0 / d)
        b = t + 1.0 / d;
    return QRectF(QPointF(l, t), QPointF(r, b));
}

} // namespace vantorel
