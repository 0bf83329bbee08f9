#pragma once

#include <QList>
#include <QPointF>
#include <QSizeF>

#include "chart/drawings/chart_drawing.h"

namespace vantorel {

class ViewTransform;

// Maps drawing points (time, price) to price-pane offsets and back, for one build of the
// drawing layer: candle i sits at index i, the pane spans indices -0.6 to n - 0.4 before zoom.
class ChartCoordinateMapper
{
public:
    // candleTimes: open times, oldest first, at least one.
    ChartCoordinateMapper(QList<double> candleTimes, QSizeF size, double bottomPrice, double topPrice, double scale,
                          double panX);
    // Scale and x translation from the chart's zoom transform.
    static ChartCoordinateMapper fromTransform(QList<double> candleTimes, QSizeF size, double bottomPrice,
                                               double topPrice, const ViewTransform &transform);

    const QList<double> &candleTimes() const { return m_times; }
    QSizeF size() const { return m_size; }
    double bottomPrice() const { return m_bottom; }
    double topPrice() const { return m_top; }
    double scale() const { return m_scale; }
    double panX() const { return m_panX; }

    // Fractional candle index; times outside the candles extrapolate along the end intervals.
    double timeToIndex(double time) const;
    // The same, starting from the candle interval of the previous call: consecutive points of a
    // stroke mostly fall in the same or the next interval. The result equals timeToIndex(time).
    double timeToIndex(double time, qsizetype &hint) const;
    double indexToTime(double index) const;
    QPointF pointToOffset(const DrawingPoint &point) const;
    QPointF pointToOffset(const DrawingPoint &point, qsizetype &hint) const;
    // pointToOffset of every point, in order.
    QList<QPointF> pointsToOffsets(const QList<DrawingPoint> &points) const;
    DrawingPoint offsetToPoint(QPointF offset) const;
    // The y of a price on the pane.
    double priceToY(double price) const;

private:
    double indexBetween(qsizetype lo, double time) const;
    double xOfIndex(double index) const;

    QList<double> m_times;
    QSizeF m_size;
    double m_bottom;
    double m_top;
    double m_scale;
    double m_panX;
};

} // namespace vantorel
