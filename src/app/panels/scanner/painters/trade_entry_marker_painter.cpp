/*
 * Draws a small upward triangle in the rising colour and reports when that colour choice has
 * changed.
 */
#include "panels/scanner/painters/trade_entry_marker_painter.h"

#include <QPainter>
#include <QPolygonF>

#include "foundation/settings/market_colors.h"
#include "panels/scanner/painters/marker_colors.h"

namespace vantorel {

// Keeps the choice in force at construction only for shouldRepaint; paint asks for the colour
// afresh.
TradeEntryMarkerPainter::TradeEntryMarkerPainter()
    : m_rising(MarketColors().choice())
{
}

void TradeEntryMarkerPainter::paint(QPainter &painter, QSizeF size) const
{
    const double cx = size.width() / 2;
    const double cy = size.height() / 2;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(markerRisingColor());
    // The size is fixed: in a 20 by 20 box the corners are (10, 4), (5, 14) and (15, 14).
    painter.drawPolygon(QPolygonF{QPointF(cx, cy - 6), QPointF(cx - 5, cy + 4), QPointF(cx + 5, cy + 4)});
    painter.restore();
}

bool TradeEntryMarkerPainter::shouldRepaint(const TradeEntryMarkerPainter &old) const
{
    return m_rising != old.m_rising;
}

} // namespace vantorel
