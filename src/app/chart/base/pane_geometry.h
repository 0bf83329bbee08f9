#pragma once

#include <QRectF>
#include <QSizeF>

namespace vantorel {

// A pane's size and the sizes reserved on each side for axes and padding. Panes that share one
// transform must come out with equal plot widths, or a candle lands at different x in each.
struct PaneGeometry
{
    QSizeF size;
    double left = 0.0;
    double right = 0.0;
    double top = 0.0;
    double bottom = 0.0;

    // What is left for the series, never negative.
    QRectF plotRect() const;
    double plotWidth() const { return plotRect().width(); }
    double plotHeight() const { return plotRect().height(); }

    bool operator==(const PaneGeometry &) const = default;
};

} // namespace vantorel
