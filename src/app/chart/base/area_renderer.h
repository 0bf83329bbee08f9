/*
 * Declares the painter of filled chart areas, which keeps no state.
 */
#pragma once

class QPainter;

namespace vantorel {

struct AreaRenderData;

class AreaRenderer
{
public:
    void draw(QPainter &painter, const AreaRenderData &data, double dpr) const;
};

} // namespace vantorel
