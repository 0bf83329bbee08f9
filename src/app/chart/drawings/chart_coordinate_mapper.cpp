/*
 * Converts between time and price points and pixel offsets by way of a fractional candle index, so
 * candles sit at even horizontal steps however uneven their times are. A time is interpolated
 * within its candle interval to an index, which a fixed layout formula, the scale and the pan turn
 * into x; offsetToPoint undoes these steps in reverse. Prices map linearly to y with no zoom or
 * pan. Lookups change nothing in the object, so the caller holds the hint that speeds up
 * consecutive ones.
 */
#include "chart/drawings/chart_coordinate_mapper.h"

#include <algorithm>
#include <cmath>

#include "chart/base/view_transform.h"

namespace vantorel {
namespace {

// A single candle has no interval to measure, so both directions use this step instead: a time
// 30000 ms after it gives index 0.5.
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
    // Only the horizontal scale and shift are taken; y depends on the price range and pane height
    // alone.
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
    // Beyond either end the search would end on the end interval; say so at once.
    if (time < m_times[1])
        return indexBetween(0, time);
    if (time >= m_times[n - 2])
        return indexBetween(n - 2, time);
    // With times in ascending order, the loop keeps m_times[lo] <= time < m_times[hi], which the
    // early returns establish. For times 0, 100, 300, 400 and time 150 it ends at lo = 1, giving 1
    // + 50 / 200 = 1.25.
    qsizetype lo = 0;
    qsizetype hi = n - 1;
    while (hi - lo > 1) {
        const qsizetype mid = (lo + hi) / 2;
        if (time < m_times[mid])
            hi = mid;
        else
            lo = mid;
    }
    return indexBetween(lo, time);
}

double ChartCoordinateMapper::indexBetween(qsizetype lo, double time) const
{
    const qsizetype hi = lo + 1;
    // Two candles with equal times would make the divisor below zero.
    if (m_times[hi] == m_times[lo])
        return static_cast<double>(lo);
    return static_cast<double>(lo) + (time - m_times[lo]) / (m_times[hi] - m_times[lo]);
}

double ChartCoordinateMapper::timeToIndex(double time, qsizetype &hint) const
{
    const qsizetype n = m_times.size();
    const double *t = m_times.constData();
    // Where the search would end on an interval that holds the time, that interval is the only
    // one that does, so trying the hint and its successor gives the search's own answer.
    if (n >= 2 && hint >= 0 && hint + 1 < n) {
        // The strict upper bound also guarantees a non-zero divisor, so no equality check is
        // needed here.
        if (t[hint] <= time && time < t[hint + 1])
            return static_cast<double>(hint) + (time - t[hint]) / (t[hint + 1] - t[hint]);
        if (hint + 2 < n && t[hint + 1] <= time && time < t[hint + 2]) {
            ++hint;
            return static_cast<double>(hint) + (time - t[hint]) / (t[hint + 1] - t[hint]);
        }
    }
    const double index = timeToIndex(time);
    // Extrapolated results are clamped to a real interval: with 5 candles, index 7 stores 3 and
    // index -3.2 stores 0. A non-finite index leaves the hint as it was, because it cannot be
    // converted to an integer.
    if (n >= 2 && std::isfinite(index))
        hint = static_cast<qsizetype>(std::floor(std::clamp(index, 0.0, static_cast<double>(n - 2))));
    return index;
}

double ChartCoordinateMapper::indexToTime(double index) const
{
    const qsizetype n = m_times.size();
    if (n == 0)
        return 0;
    if (n == 1)
        return m_times[0] + index * kMsPerIndexOfOneCandle;
    const double floored = std::floor(index);
    // Only the choice of interval is clamped, not the index, so positions outside the candles
    // extrapolate. For times 0, 100, 300, index 3 uses i = 1 and gives 100 + 2 * 200 = 500.
    // Infinities pick an end interval and NaN picks the first, avoiding an invalid cast.
    const qsizetype i = std::isfinite(floored)
        ? static_cast<qsizetype>(std::clamp(floored, 0.0, static_cast<double>(n - 2)))
        : (floored > 0 ? n - 2 : 0);
    return m_times[i] + (index - static_cast<double>(i)) * (m_times[i + 1] - m_times[i]);
}

double ChartCoordinateMapper::priceToY(double price) const
{
    // Y grows downwards, so the top price lands at 0 and the bottom price at the full height. The
    // two prices must differ, as their gap is the divisor.
    return (m_top - price) / (m_top - m_bottom) * m_size.height();
}

double ChartCoordinateMapper::xOfIndex(double index) const
{
    const double n = static_cast<double>(m_times.size());
    // The pane is n + 0.2 index units wide before zoom. With 10 candles over 1020 px a unit is 100
    // px, so index 0 sits at 60 and index 9 at 960. The pan is added after scaling and is
    // therefore in screen pixels.
    return (index + 0.6) / (n + 0.2) * m_size.width() * m_scale + m_panX;
}

QPointF ChartCoordinateMapper::pointToOffset(const DrawingPoint &point) const
{
    return {xOfIndex(timeToIndex(point.time)), priceToY(point.price)};
}

QPointF ChartCoordinateMapper::pointToOffset(const DrawingPoint &point, qsizetype &hint) const
{
    return {xOfIndex(timeToIndex(point.time, hint)), priceToY(point.price)};
}

DrawingPoint ChartCoordinateMapper::offsetToPoint(QPointF offset) const
{
    const double n = static_cast<double>(m_times.size());
    // Exact inverse of xOfIndex, so the two must change together: with those 10 candles, unscaled
    // and unpanned, x = 260 gives 2.6 - 0.6 = 2. Width, height and scale must be non-zero.
    const double index = (offset.x() - m_panX) / (m_size.width() * m_scale) * (n + 0.2) - 0.6;
    return {indexToTime(index), m_top - offset.y() / m_size.height() * (m_top - m_bottom)};
}

QList<QPointF> ChartCoordinateMapper::pointsToOffsets(const QList<DrawingPoint> &points) const
{
    QList<QPointF> offsets;
    offsets.reserve(points.size());
    // Carried from point to point, so a stroke running forward in time mostly skips the search; a
    // jump elsewhere falls back to it.
    qsizetype hint = 0;
    for (const DrawingPoint &point : points)
        offsets.append(pointToOffset(point, hint));
    return offsets;
}

} // namespace vantorel
