#include "chart/drawings/chart_coordinate_mapper.h"

#include <algorithm>
#include <cmath>

#include "chart/base/view_transform.h"

namespace vantorel {
namespace {

constexpr double kMsPerIndexOfOneCandle = 60000;

} // namespace

ChartCoordinateMapper::ChartCoordinateMapper(QList<double> candleTimes, QSizeF size, double bottomPrice,
                                             double topPrice, double scale, double panX)
    : m_times(std::move(candleTimes))
    , m_size(size)
    , m_bottom(bottomPrice)
    , m_top(topPrice)
    , m_scale(scale)
    , m_panX(panX)
{
}

ChartCoordinateMapper ChartCoordinateMapper::fromTransform(QList<double> candleTimes, QSizeF size, double bottomPrice,
                                                           double topPrice, const ViewTransform &transform)
{
    return ChartCoordinateMapper(std::move(candleTimes), size, bottomPrice, topPrice, transform.at(0, 0),
                                 transform.tx());
}

double ChartCoordinateMapper::timeToIndex(double time) const
{
    const qsizetype n = m_times.size();
    if (n == 0)
        return 0;
    if (n == 1)
        return (time - m_times[0]) / kMsPerIndexOfOneCandle;
    qsizetype lo = 0;
    qsizetype hi = n - 1;
    while (hi - lo > 1) {
        const qsizetype mid = (lo + hi) / 2;
        if (time < m_times[mid])
            hi = mid;
        else
            lo = mid;
    }
    if (m_times[hi] == m_times[lo])
        return static_cast<double>(lo);
    return static_cast<double>(lo) + (time - m_times[lo]) / (m_times[hi] - m_times[lo]);
}

double ChartCoordinateMapper::indexToTime(double index) const
{
    const qsizetype n = m_times.size();
    if (n == 0)
        return 0;
    if (n == 1)
        return m_times[0] + index * kMsPerIndexOfOneCandle;
    const double floored = std::floor(index);
    const qsizetype i = std::isfinite(floored)
        ? static_cast<qsizetype>(std::clamp(floored, 0.0, static_cast<double>(n - 2)))
        : (floored > 0 ? n - 2 : 0);
    return m_times[i] + (index - static_cast<double>(i)) * (m_times[i + 1] - m_times[i]);
}

double ChartCoordinateMapper::priceToY(double price) const
{
    return (m_top - price) / (m_top - m_bottom) * m_size.height();
}

QPointF ChartCoordinateMapper::pointToOffset(const DrawingPoint &point) const
{
    const double n = static_cast<double>(m_times.size());
    const double x = (timeToIndex(point.time) + 0.6) / (n + 0.2) * m_size.width() * m_scale + m_panX;
    return {x, priceToY(point.price)};
}

DrawingPoint ChartCoordinateMapper::offsetToPoint(QPointF offset) const
{
    const double n = static_cast<double>(m_times.size());
    const double index = (offset.x() - m_panX) / (m_size.width() * m_scale) * (n + 0.2) - 0.6;
    return {indexToTime(index), m_top - offset.y() / m_size.height() * (m_top - m_bottom)};
}

} // namespace vantorel
