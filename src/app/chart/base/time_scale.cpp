/*
 * Maps bar indices to plot pixels and back with one linear formula, and guards each direction
 * against a range, width or zoom it cannot divide by.
 */
#include "chart/base/time_scale.h"

#include "chart/base/chart_window.h"
#include "chart/base/view_transform.h"

namespace vantorel {

TimeScale::TimeScale(double xMin, double xMax, double plotWidth, double zoom, double tx)
    : m_xMin(xMin), m_xMax(xMax), m_plotWidth(plotWidth), m_zoom(zoom), m_tx(tx)
{
}

TimeScale TimeScale::fromTransform(double xMin, double xMax, double plotWidth, const ViewTransform &transform)
{
    return TimeScale(xMin, xMax, plotWidth, transform.zoom(), transform.tx());
}

bool TimeScale::isValid() const
{
    return m_xMax > m_xMin && m_plotWidth > 0 && m_zoom > 0;
}

PixelX TimeScale::toPixel(BarIndex index) const
{
    if (!isValid())
        return PixelX(m_tx);
    // With a range of 0 to 10, width 200, zoom 2 and tx -50, index 5 lands at 150, and toIndex
    // takes 150 back to 5.
    return PixelX((index.value - m_xMin) / (m_xMax - m_xMin) * m_plotWidth * m_zoom + m_tx);
}

BarIndex TimeScale::toIndex(PixelX x) const
{
    if (!isValid())
        return BarIndex(m_xMin);
    return BarIndex((x.value - m_tx) / (m_plotWidth * m_zoom) * (m_xMax - m_xMin) + m_xMin);
}

double TimeScale::barSpacing() const
{
    if (!isValid())
        return 0.0;
    return m_zoom * m_plotWidth / (m_xMax - m_xMin);
}

IndexRange TimeScale::visibleRange(int count, double rangeWidth) const
{
    // xMax goes before xMin here; both are doubles, so a swap would compile unnoticed.
    return visibleIndexRangeFromTransform(count, m_xMax, m_xMin, m_zoom, m_tx, rangeWidth);
}

} // namespace vantorel
