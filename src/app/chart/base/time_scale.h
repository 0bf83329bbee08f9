#pragma once

#include "chart/base/chart_units.h"

namespace vantorel {

class ViewTransform;

// The x mapping of one frame: content x = (i - xMin) / (xMax - xMin) * plotWidth, screen
// x = content x * zoom + tx, in plot coordinates. Built per frame from the shared transform.
class TimeScale
{
public:
    TimeScale() = default;
    TimeScale(double xMin, double xMax, double plotWidth, double zoom, double tx);
    static TimeScale fromTransform(double xMin, double xMax, double plotWidth, const ViewTransform &transform);

    double xMin() const { return m_xMin; }
    double xMax() const { return m_xMax; }
    double plotWidth() const { return m_plotWidth; }
    double zoom() const { return m_zoom; }
    double tx() const { return m_tx; }

    // An empty x range, a zero width or a zero zoom maps nothing: every index then sits at tx and
    // every pixel at xMin.
    bool isValid() const;

    PixelX toPixel(BarIndex index) const;
    BarIndex toIndex(PixelX x) const;
    // Pixels from one index to the next.
    double barSpacing() const;
    // The indices to draw of count candles, over rangeWidth pixels (the plot width for most
    // charts; the MACD chart passes its whole box).
    IndexRange visibleRange(int count, double rangeWidth) const;
    IndexRange visibleRange(int count) const { return visibleRange(count, m_plotWidth); }

    bool operator==(const TimeScale &) const = default;

private:
    double m_xMin = 0.0;
    double m_xMax = 1.0;
    double m_plotWidth = 0.0;
    double m_zoom = 1.0;
    double m_tx = 0.0;
};

} // namespace vantorel
