#pragma once

#include <optional>
#include <span>

#include <QColor>
#include <QLineF>
#include <QPointF>
#include <QRect>
#include <QRgb>

class QImage;
class QPainter;
class QRectF;

namespace vantorel {

// Antialiased lines and dots written straight into the pixels of the image a painter paints
// into. The raster engine spends about 1.5 us on every short antialiased segment wider than a
// pixel, which for twenty-odd overlay lines over a few hundred candles is most of a frame; here
// a pixel costs one distance to a segment. Each call first gathers the coverage of all its
// shapes, a pixel keeping the strongest, then blends the colour once: joins and crossings are not
// darkened twice, as they are not in one stroked path.
//
// Coverage is that of a one-pixel box across the nearest edge, which for straight edges is what
// the raster engine's area coverage gives, and for slanted ones within a few levels.
class CoverageRaster
{
public:
    // The raster for painting with this painter inside clip (its logical coordinates), as it
    // would after setClipRect(clip): only into an image in ARGB32_Premultiplied or RGB32, under a
    // translation and one positive scale, source-over, no system clip. Nothing otherwise.
    static std::optional<CoverageRaster> on(QPainter &painter, const QRectF &clip);

    // One run of points as a pen of this width with round caps and joins strokes it.
    void strokeRun(std::span<const QPointF> points, double width, const QColor &colour);
    // Pieces with flat ends (dashes), as one drawLines with a flat-capped pen.
    void strokePieces(std::span<const QLineF> pieces, double width, const QColor &colour);
    // Discs of one diameter, as drawPoints with a round-capped pen of that width.
    void fillDiscs(std::span<const QPointF> centres, double diameter, const QColor &colour);
    // Rectangles without antialiasing, as drawRects with no pen: each edge rounded to the nearest
    // pixel edge, an overlap blended once per rectangle.
    void fillRects(std::span<const QRectF> rects, const QColor &colour);

    // The band between two lines of equal x, upper and lower each left to right, without
    // antialiasing: in each column the pixels whose centres lie between the two, as the raster
    // engine fills the polygon of the upper line and the lower one reversed.
    void fillBand(std::span<const QPointF> upper, std::span<const QPointF> lower, const QColor &colour);

    // An image in ARGB32_Premultiplied at its own device pixels, its top-left at the device
    // pixel at, composed source-over inside the clip (as drawImage at a whole device pixel).
    void blendImage(const QImage &image, QPoint at);

    // The clip in device pixels, as the raster engine rounds it.
    QRect deviceClip() const { return m_clip; }
    // Where a point of the painter's coordinates lies in device pixels.
    QPointF toDevice(QPointF p) const { return {p.x() * m_scale + m_dx, p.y() * m_scale + m_dy}; }
    double scale() const { return m_scale; }

private:
    CoverageRaster() = default;

    QRgb source(const QColor &colour) const;

    uchar *m_bits = nullptr;
    qsizetype m_stride = 0;
    bool m_opaqueFormat = false;
    double m_scale = 1.0;
    double m_dx = 0.0;
    double m_dy = 0.0;
    double m_opacity = 1.0;
    QRect m_clip;
};

} // namespace vantorel
