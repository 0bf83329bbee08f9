/*
 * Looks a strip up in a small list ordered by last use, or paints and stores it; the returned
 * reference points into that list, so it holds only until the next strip() or clear().
 */
#include "chart/base/axis_strip_cache.h"

#include <algorithm>
#include <cmath>

#include <QPainter>

namespace vantorel {

AxisStripCache::AxisStripCache(int bound) : m_bound(std::max(1, bound)) {}

const QImage &AxisStripCache::strip(const AxisStripKey &key, const std::function<void(QPainter &)> &paint)
{
    const auto found = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry &e) { return e.key == key; });
    if (found != m_entries.end()) {
        // Moves the hit to the front and shifts the entries before it back by one.
        std::rotate(m_entries.begin(), found, found + 1);
        return m_entries.front().image;
    }
    ++m_builds;
    const double dpr = key.dpr > 0 ? key.dpr : 1.0;
    QImage image(std::max(1, static_cast<int>(std::ceil(key.size.width() * dpr))),
                 std::max(1, static_cast<int>(std::ceil(key.size.height() * dpr))),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    // A new QImage starts with undefined pixels.
    image.fill(Qt::transparent);
    {
        // The scope ends the painter before the image is moved into the list.
        QPainter painter(&image);
        paint(painter);
    }
    m_entries.insert(m_entries.begin(), Entry{key, std::move(image)});
    // The bound is at least 1, so the entry just put in front is never the one dropped.
    if (static_cast<int>(m_entries.size()) > m_bound)
        m_entries.pop_back();
    return m_entries.front().image;
}

} // namespace vantorel
