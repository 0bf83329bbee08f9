#pragma once

#include <QPointF>
#include <QSizeF>

namespace vantorel {

// Top left of a box shown at an anchor inside a container: centred on the anchor's x and kept
// margin from the sides; above the anchor when it fits there, else below it; never outside.
QPointF anchoredBoxPosition(QSizeF container, QSizeF box, QPointF anchor, double margin = 8.0);

// The hover boxes of the chart panels: the placement above for one anchor, with margin 8.
struct AnchoredTooltipLayout
{
    QPointF anchor;
    QPointF position(QSizeF container, QSizeF box) const { return anchoredBoxPosition(container, box, anchor); }
};

} // namespace vantorel
