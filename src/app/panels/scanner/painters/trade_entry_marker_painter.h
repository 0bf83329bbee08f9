#pragma once

#include <QSizeF>

#include "foundation/settings/rising_color_settings.h"

class QPainter;

namespace vantorel {

// A legend swatch: the upward trade-entry triangle in the rising colour, centred in its box.
class TradeEntryMarkerPainter final
{
public:
    TradeEntryMarkerPainter();

    void paint(QPainter &painter, QSizeF size) const;
    // Only a change of the rising colour draws it otherwise.
    bool shouldRepaint(const TradeEntryMarkerPainter &old) const;

private:
    RisingColor m_rising;
};

} // namespace vantorel
