/*
 * Builds the curve as one Bezier segment from the implicit start (0, 0) to (1, 1), where an easing
 * spline has to end.
 */
#include "foundation/values/ease_out_cubic.h"

#include <QPointF>

namespace vantorel {

QEasingCurve easeOutCubic()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.215, 0.61), QPointF(0.355, 1.0), QPointF(1.0, 1.0));
    return curve;
}

} // namespace vantorel
