/*
 * Maps values to pane pixels and back, with y growing downwards as the value falls.
 */
#include "chart/base/value_scale.h"

namespace vantorel {

ValueScale::ValueScale(double bottom, double top, double height) : m_bottom(bottom), m_top(top), m_height(height) {}

bool ValueScale::isValid() const
{
    return m_top > m_bottom && m_height > 0;
}

PixelY ValueScale::toPixel(Price value) const
{
    if (!isValid())
        return PixelY(0.0);
    // From bottom 0 to top 10 over height 200, the value 7.5 lands at y 50.
    return PixelY((m_top - value.value) / (m_top - m_bottom) * m_height);
}

Price ValueScale::toValue(PixelY y) const
{
    if (!isValid())
        return Price(m_top);
    return Price(m_top - y.value / m_height * (m_top - m_bottom));
}

} // namespace vantorel
