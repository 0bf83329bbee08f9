#pragma once

class QPainter;

namespace vantorel {

struct MarkRenderData;
class TextMetricsCache;

// Plain dots go out as one drawPoints per colour and size; every other mark through paintMark.
class MarkRenderer
{
public:
    void draw(QPainter &painter, const MarkRenderData &data, double dpr, TextMetricsCache &texts) const;
};

} // namespace vantorel
