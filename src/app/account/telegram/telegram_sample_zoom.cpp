/*
 * Keeps scale and offset of a zoomed image, and limits the offset again after each change of
 * frame, scale or position.
 */
#include "account/telegram/telegram_sample_zoom.h"

#include <algorithm>

namespace vantorel {

void TelegramSampleZoom::setFrameSize(const QSizeF &size)
{
    m_frame = size;
    clampOffset();
}

void TelegramSampleZoom::zoomAt(const QPointF &anchor, double factor)
{
    // Written as a negation so that NaN is refused too.
    if (!(factor > 0.0))
        return;
    const double next = std::clamp(m_scale * factor, kMinScale, kMaxScale);
    const double applied = next / m_scale;
    // Doubling from scale 1 at anchor x = 100 moves the offset from 0 to -100, so the point under
    // the anchor stays put.
    m_offset = anchor - (anchor - m_offset) * applied;
    m_scale = next;
    clampOffset();
}

void TelegramSampleZoom::panBy(const QPointF &delta)
{
    m_offset += delta;
    clampOffset();
}

void TelegramSampleZoom::reset()
{
    m_scale = kMinScale;
    m_offset = {};
}

void TelegramSampleZoom::clampOffset()
{
    const double minX = m_frame.width() * (1.0 - m_scale);
    const double minY = m_frame.height() * (1.0 - m_scale);
    // A frame 300 wide at scale 2 allows -300 to 0. The inner minimum keeps the bounds in order
    // for a default QSizeF, whose width is -1.
    m_offset.setX(std::clamp(m_offset.x(), std::min(minX, 0.0), 0.0));
    m_offset.setY(std::clamp(m_offset.y(), std::min(minY, 0.0), 0.0));
}

} // namespace vantorel
