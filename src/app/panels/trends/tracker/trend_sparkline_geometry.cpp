/*
 * Turns a row's series into numbers and the numbers into widget coordinates. Drawing and hit
 * testing share one even spacing: reading i sits at i * width / (count - 1), and sparklineIndexAt
 * inverts that to find the reading nearest the pointer.
 */
#include "panels/trends/tracker/trend_sparkline_geometry.h"

#include <algorithm>
#include <cmath>

#include <QJsonArray>

#include "foundation/values/value_readers.h"

using namespace Qt::StringLiterals;

namespace vantorel {

QList<QJsonObject> trendSeriesReadings(const QJsonObject &row)
{
    QList<QJsonObject> readings;
    const QJsonArray series = row.value(u"series"_s).toArray();
    readings.reserve(series.size());
    for (const QJsonValue &item : series) {
        // Other entries are dropped, so an index counts the kept readings and not the raw array
        // positions.
        if (item.isObject())
            readings.append(item.toObject());
    }
    return readings;
}

QList<double> trendSeriesValues(const QList<QJsonObject> &readings)
{
    QList<double> values;
    values.reserve(readings.size());
    for (const QJsonObject &reading : readings)
        values.append(asDoubleOrZero(reading.value(u"value"_s).toVariant()));
    return values;
}

double sparklineY(double value, double height)
{
    const double mid = height / 2;
    // NaN and infinities count as 0, since clamp would let a NaN through to the painter.
    const double clamped = std::clamp(std::isfinite(value) ? value : 0.0, -100.0, 100.0);
    // With height 32, mid is 16: 100 gives 1, 50 gives 8.5 and -100 gives 31.
    return mid - clamped / 100.0 * (mid - 1);
}

double sparklineStep(qsizetype count, double width)
{
    return count < 2 ? 0.0 : width / double(count - 1);
}

QList<SparklineSegment> sparklineSegments(const QList<double> &values, QSizeF size)
{
    QList<SparklineSegment> segments;
    const qsizetype n = values.size();
    if (n < 2)
        return segments;
    const double step = sparklineStep(n, size.width());
    segments.reserve(n - 1);
    for (qsizetype j = 0; j + 1 < n; ++j) {
        segments.append({QPointF(double(j) * step, sparklineY(values[j], size.height())),
                         QPointF(double(j + 1) * step, sparklineY(values[j + 1], size.height())),
                         (values[j] + values[j + 1]) / 2 >= 0});
    }
    return segments;
}

std::optional<int> sparklineIndexAt(double x, double width, qsizetype count)
{
    // Written as a negation so that a NaN width is refused too.
    if (count < 2 || !(width > 0))
        return std::nullopt;
    const double f = std::clamp(x / width, 0.0, 1.0);
    // With 5 readings over width 100, x = 40 gives 1.6 and so index 2.
    return int(std::round(f * double(count - 1)));
}

} // namespace vantorel
