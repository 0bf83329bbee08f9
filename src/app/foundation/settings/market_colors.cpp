/*
 * Assigns the caller's two shades to rises and falls by a choice fixed at construction; an object
 * built earlier keeps its colours when the setting changes.
 */
#include "foundation/settings/market_colors.h"

namespace vantorel {

MarketColors::MarketColors()
    : m_choice(RisingColorSettings::existing() ? RisingColorSettings::existing()->choice() : RisingColor::Green)
{
}

MarketColors::MarketColors(RisingColor choice)
    : m_choice(choice)
{
}

QColor MarketColors::risingColor(const QColor &green, const QColor &red) const
{
    return m_choice == RisingColor::Green ? green : red;
}

QColor MarketColors::fallingColor(const QColor &green, const QColor &red) const
{
    return m_choice == RisingColor::Green ? red : green;
}

} // namespace vantorel
