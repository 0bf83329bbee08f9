#pragma once

#include <functional>
#include <vector>

#include <QImage>
#include <QSizeF>
#include <QString>

class QPainter;

namespace vantorel {

// What an axis strip looks like depends on nothing else: its value range, its size, the labels'
// font, the pixel ratio, the theme and the bands kept free of labels (value, extent pairs).
struct AxisStripKey
{
    int side = 0;
    double min = 0.0;
    double max = 0.0;
    QSizeF size;
    QString fontKey;
    double dpr = 1.0;
    quint64 themeGeneration = 0;
    std::vector<double> clear;

    bool operator==(const AxisStripKey &) const = default;
};

// Painted axis strips at device resolution, so a held price axis is blitted during a drag
// instead of laying out its labels again. Least recently used strips go past the bound.
class AxisStripCache
{
public:
    static constexpr int kDefaultBound = 4;

    explicit AxisStripCache(int bound = kDefaultBound);

    // The strip for key; paint is called only when there is none yet, on a transparent image in
    // logical coordinates with (0, 0) at the strip's top left.
    const QImage &strip(const AxisStripKey &key, const std::function<void(QPainter &)> &paint);

    void clear() { m_entries.clear(); }
    int size() const { return static_cast<int>(m_entries.size()); }
    int bound() const { return m_bound; }
    int builds() const { return m_builds; }

private:
    struct Entry
    {
        AxisStripKey key;
        QImage image;
    };

    int m_bound;
    int m_builds = 0;
    // Most recently used first.
    std::vector<Entry> m_entries;
};

} // namespace vantorel
