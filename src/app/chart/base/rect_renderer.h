/*
 * Declares a stateless painter for a list of filled rectangles.
 */
#pragma once

class QPainter;

namespace vantorel {

struct RectRenderData;

class RectRenderer
{
public:
    void draw(QPainter &painter, const RectRenderData &data, double dpr) const;
};

} // namespace vantorel
