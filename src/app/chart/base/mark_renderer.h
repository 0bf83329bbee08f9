#pragma once

#include <memory>

class QPainter;

namespace vantorel {

struct MarkRenderData;
class TextMetricsCache;

// Plain dots of one colour and size go out together: into an image as discs of the coverage
// raster where it applies, else as one drawPoints. Text marks into an image are painted once per
// look and quarter of a device pixel and then copied; every other mark through paintMark.
class MarkRenderer
{
public:
    MarkRenderer();
    ~MarkRenderer();
    MarkRenderer(MarkRenderer &&) noexcept;
    MarkRenderer &operator=(MarkRenderer &&) noexcept;

    void draw(QPainter &painter, const MarkRenderData &data, double dpr, TextMetricsCache &texts) const;

private:
    class Sprites;
    mutable std::unique_ptr<Sprites> m_sprites;
};

} // namespace vantorel
