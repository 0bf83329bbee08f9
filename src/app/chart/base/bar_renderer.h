#pragma once

class QPainter;

namespace vantorel {

struct BarRenderData;

// One brush per colour group; bars snapped to device pixels, an empty bar paints nothing.
class BarRenderer
{
public:
    void draw(QPainter &painter, const BarRenderData &data, double dpr) const;
};

} // namespace vantorel
