/*
 * Paints prepared labels and keeps no state between calls.
 */
#pragma once

class QPainter;

namespace vantorel {

struct LabelRenderData;

class LabelRenderer
{
public:
    void draw(QPainter &painter, const LabelRenderData &data, double dpr) const;
};

} // namespace vantorel
