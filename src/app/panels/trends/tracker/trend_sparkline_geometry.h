#pragma once

#include <optional>

#include <QJsonObject>
#include <QList>
#include <QPointF>
#include <QSizeF>

namespace vantorel {

// The row's "series" entries that are objects, in time order.
QList<QJsonObject> trendSeriesReadings(const QJsonObject &row);
// Their "value"s, read leniently.
QList<double> trendSeriesValues(const QList<QJsonObject> &readings);

struct SparklineSegment
{
    QPointF from;
    QPointF to;
    bool up = true; // the average of the two unclamped values is not negative
};

// The height of a value: 100 one unit below the top, -100 one above the bottom, 0 the middle.
double sparklineY(double value, double height);
// The distance between two readings; 0 with fewer than two.
double sparklineStep(qsizetype count, double width);
// One segment per neighbouring pair; none with fewer than two values.
QList<SparklineSegment> sparklineSegments(const QList<double> &values, QSizeF size);
// The nearest reading under x, halves away from zero; none with fewer than two or no width.
std::optional<int> sparklineIndexAt(double x, double width, qsizetype count);

} // namespace vantorel
