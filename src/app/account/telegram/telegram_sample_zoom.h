#pragma once

#include <QPointF>
#include <QSizeF>

namespace vantorel {

// The zoom and pan of one sample image inside its frame: the scale stays between 1 (the image
// fitted to the frame) and 4, and the image always covers the frame, so panning stops at its edges.
class TelegramSampleZoom final
{
public:
    static constexpr double kMinScale = 1.0;
    static constexpr double kMaxScale = 4.0;

    void setFrameSize(const QSizeF &size);
    // Multiplies the scale by factor, keeping the image point under anchor (frame coordinates) still.
    void zoomAt(const QPointF &anchor, double factor);
    void panBy(const QPointF &delta);
    void reset();

    double scale() const { return m_scale; }
    // Where the image's top-left corner sits in the frame; never positive.
    QPointF offset() const { return m_offset; }

private:
    void clampOffset();

    QSizeF m_frame;
    double m_scale = kMinScale;
    QPointF m_offset;
};

} // namespace vantorel
