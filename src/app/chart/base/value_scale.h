#pragma once

#include "chart/base/chart_units.h"

namespace vantorel {

// The y mapping of one pane: y = (top - v) / (top - bottom) * height, top at y = 0.
class ValueScale
{
public:
    ValueScale() = default;
    ValueScale(double bottom, double top, double height);

    double bottom() const { return m_bottom; }
    double top() const { return m_top; }
    double height() const { return m_height; }

    // top > bottom and height > 0; an invalid scale maps every value to 0 and every pixel to top.
    bool isValid() const;

    PixelY toPixel(Price value) const;
    Price toValue(PixelY y) const;

    bool operator==(const ValueScale &) const = default;

private:
    double m_bottom = 0.0;
    double m_top = 1.0;
    double m_height = 0.0;
};

} // namespace vantorel
