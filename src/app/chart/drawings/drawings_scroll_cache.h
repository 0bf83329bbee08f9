#pragma once

#include <optional>
#include <vector>

#include <QImage>

#include "chart/drawings/drawings_render_data.h"

class QPainter;

namespace vantorel {

// The finished drawings kept as an image between frames. A pan that only moves the chart sideways
// by whole device pixels shifts the image and paints again only what does not simply move with
// it: the strip the pan uncovers, line ends that meet the far edge, drawings that came or went.
// Whether an item moves with the pan is decided by comparing it with the last frame's, so what
// is reused is what a full paint would give. Any other change paints the layer anew. Labels held
// at a side edge stay out of the image and are painted over it every frame.
class DrawingsScrollCache
{
public:
    // What the layer depends on besides the pan.
    struct Frame
    {
        quint64 input = 0;
        double zoom = 0;
        double bottom = 0;
        double top = 0;
        QSizeF pane;
        double dpr = 1;
        // The pan, in pane pixels.
        double tx = 0;
    };

    // Paints the data with its origin at the painter's origin, clipped to the pane.
    void paint(QPainter &painter, const DrawingsRenderData &data, const Frame &frame);
    void clear();

    // How the frames were made; tests prove the reuse with them.
    int fullPaints() const { return m_fullPaints; }
    int shiftedPaints() const { return m_shiftedPaints; }

private:
    bool shift(const DrawingsRenderData &data, const Frame &frame);
    void paintAll(const DrawingsRenderData &data, const Frame &frame);
    // Clears the rectangles and paints again what reaches them.
    void repaint(const DrawingsRenderData &data, const std::vector<QRect> &rects);
    QImage paneImage();

    // Wider than the pane by spare columns on both sides; the pane's pixels start m_origin device
    // pixels in, so a pan moves the origin instead of every pixel.
    QImage m_image;
    int m_origin = 0;
    DrawingsRenderData m_data;
    // Where each item of m_data, and of the frame being painted, can paint.
    std::vector<QRectF> m_bounds;
    std::vector<QRectF> m_nextBounds;
    std::optional<Frame> m_frame;
    int m_fullPaints = 0;
    int m_shiftedPaints = 0;
};

} // namespace vantorel
