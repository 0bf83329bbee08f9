#pragma once

class QPainter;

namespace vantorel {

struct PolylineRenderData;

// One antialiased drawPolyline per run, or the dash pieces in one drawLines.
class PolylineRenderer
{
public:
    void draw(QPainter &painter, const PolylineRenderData &data, double dpr) const;
};

} // namespace vantorel
