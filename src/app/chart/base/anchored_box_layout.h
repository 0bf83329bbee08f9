#pragma once

#include <QPointF>
#include <QSizeF>

namespace vantorel {

// Top left of a box shown at an anchor inside a container: centred on the anchor's x and kept
// margin from the sides; above the anchor when it fits there, else below it; never outside.
QPointF anchoredBoxPosition(QSizeF container, QSizeF box, QPointF anchor, double margin = 8.0);

// Where a hover card sits over a chart area: the placement above for the pointer's anchor. A new
// layout moves the card on screen only when its anchor differs; a margin change alone does not.
struct HoverCardLayout
{
    QPointF anchor;
    double margin = 8.0;
    QPointF position(QSizeF container, QSizeF box) const { return anchoredBoxPosition(container, box, anchor, margin); }
    bool movesFrom(const HoverCardLayout &shown) const { return anchor != shown.anchor; }
};

} // namespace vantorel
