#include "chart/drawings/pen_stroke.h"

#include <cmath>

namespace vantorel {

QList<DrawingPoint> thinPenStroke(const QList<DrawingPoint> &points, int maxPoints)
{
    const qsizetype n = points.size();
    if (n <= maxPoints || maxPoints < 2)
        return n <= maxPoints ? points : QList<DrawingPoint>{points.front(), points.back()};
    QList<DrawingPoint> thinned;
    thinned.reserve(maxPoints);
    const double step = static_cast<double>(n - 1) / static_cast<double>(maxPoints - 1);
    for (int k = 0; k < maxPoints; ++k) {
        // More points than kept, so the rounded indices rise strictly and end on the last.
        const auto index = static_cast<qsizetype>(std::llround(k * step));
        thinned.append(points[index]);
    }
    return thinned;
}

} // namespace vantorel
