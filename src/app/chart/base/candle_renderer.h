#pragma once

class QPainter;

namespace vantorel {

struct CandleRenderData;

// Wicks, then bodies, one call per colour each; every rectangle on device pixels.
class CandleRenderer
{
public:
    void draw(QPainter &painter, const CandleRenderData &data, double dpr) const;
};

} // namespace vantorel
