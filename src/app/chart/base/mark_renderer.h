#pragma once

class QPainter;

namespace vantorel {

struct MarkRenderData;
class TextMetricsCache;

// Plain dots of one colour and size go out together: into an image as discs of the coverage
// raster where it applies, else as one drawPoints. Every other mark through paintMark.
class MarkRenderer
{
public:
    void draw(QPainter &painter, const MarkRenderData &data, double dpr, TextMetricsCache &texts) const;
};

} // namespace vantorel
