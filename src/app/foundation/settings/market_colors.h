#pragma once

#include <QColor>

#include "foundation/settings/rising_color_settings.h"

namespace vantorel {

// The colours of rises and falls for one build of a screen. The caller passes its own green
// shade first and red shade second; the choice picks between them.
class MarketColors final
{
public:
    // The process-wide choice at this moment, green before its holder exists.
    MarketColors();
    explicit MarketColors(RisingColor choice);

    RisingColor choice() const { return m_choice; }
    QColor risingColor(const QColor &green, const QColor &red) const;
    QColor fallingColor(const QColor &green, const QColor &red) const;

private:
    RisingColor m_choice;
};

} // namespace vantorel
