#pragma once

#include <QRectF>
#include <QSizeF>

#include "chart/base/chart_theme.h"
#include "chart/base/chart_units.h"
#include "chart/base/time_scale.h"
#include "chart/base/value_scale.h"

namespace vantorel {

class TextMetricsCache;

// What one frame gives every view of a pane. Scales map into the plot rectangle's own
// coordinates; views add the plot's top left to get pane coordinates.
struct PaneContext
{
    TimeScale time;
    ValueScale value;
    QRectF plotRect;
    QSizeF paneSize;
    // The candles to convert, margins included.
    IndexRange visible;
    int count = 0;
    double dpr = 1.0;
    const ChartTheme *theme = nullptr;
    TextMetricsCache *texts = nullptr;

    // Pane coordinates of an index and a value.
    double xOf(double index) const { return plotRect.left() + time.toPixel(BarIndex(index)).value; }
    double yOf(double value) const { return plotRect.top() + this->value.toPixel(Price(value)).value; }
    // True when a device pixel holds more than one index: views then reduce to one item per column.
    bool reduces() const { return time.barSpacing() * dpr < 1.0; }
};

} // namespace vantorel
