#include "chart/base/coverage_raster.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QTransform>

#include "chart/base/half_painter.h"

namespace vantorel {

namespace {

// What a one-pixel box centred at distance d from the middle of a band of this half width
// covers of it; over the whole band it adds up to the band's width, also below one pixel.
double boxCover(double d, double half)
{
    return std::max(0.0, std::min(d + 0.5, half) - std::max(d - 0.5, -half));
}

// x * a / 255 on the four channels at once, rounded.
inline std::uint32_t byteMul(std::uint32_t x, std::uint32_t a)
{
    std::uint64_t t = ((std::uint64_t(x) | (std::uint64_t(x) << 24)) & 0x00ff00ff00ff00ffULL) * a;
    t = (t + ((t >> 8) & 0x00ff00ff00ff00ffULL) + 0x0080008000800080ULL) >> 8;
    t &= 0x00ff00ff00ff00ffULL;
    return std::uint32_t(t) | std::uint32_t(t >> 24);
}

// The coverage of one call's shapes over their box, column by column (chart lines are
// functions of x, so a column holds one short stretch of rows), with the rows each column
// touched. The storage outlives the call and is all zero between calls.
class CoverageMask
{
public:
    void begin(const QRect &box)
    {
        m_box = box;
        m_height = box.height();
        const std::size_t need = std::size_t(box.width()) * std::size_t(box.height());
        if (m_coverage.size() < need)
            m_coverage.resize(need, 0);
        m_top.assign(std::size_t(box.width()), INT_MAX);
        m_bottom.assign(std::size_t(box.width()), INT_MIN);
    }

    const QRect &box() const { return m_box; }

    // Keeps the stronger coverage; rows y0..y1 of column x, given from the first.
    std::uint8_t *column(int x, int y0, int y1)
    {
        const std::size_t c = std::size_t(x - m_box.left());
        m_top[c] = std::min(m_top[c], y0);
        m_bottom[c] = std::max(m_bottom[c], y1);
        return m_coverage.data() + c * std::size_t(m_height) + std::size_t(y0 - m_box.top());
    }

    // Hands every covered pixel to blend and clears the coverage behind it. A band of 16
    // columns whose stretches lie close together (a line) goes row by row, so that each row of
    // the band is one cache line of the image; scattered stretches (dots) column by column.
    template<typename Blend>
    void flush(Blend &&blend)
    {
        constexpr int kBand = 16;
        const int width = m_box.width();
        for (int first = 0; first < width; first += kBand) {
            const int end = std::min(width, first + kBand);
            int top = INT_MAX;
            int bottom = INT_MIN;
            long cells = 0;
            for (int c = first; c < end; ++c) {
                const int t = m_top[std::size_t(c)];
                const int b = m_bottom[std::size_t(c)];
                if (t > b)
                    continue;
                top = std::min(top, t);
                bottom = std::max(bottom, b);
                cells += b - t + 1;
            }
            if (top > bottom)
                continue;
            if (long(bottom - top + 1) * (end - first) > 2 * cells) {
                for (int c = first; c < end; ++c)
                    flushColumn(c, blend);
                continue;
            }
            for (int y = top; y <= bottom; ++y) {
                const std::size_t row = std::size_t(y - m_box.top());
                for (int c = first; c < end; ++c) {
                    if (y < m_top[std::size_t(c)] || y > m_bottom[std::size_t(c)])
                        continue;
                    std::uint8_t &cell = m_coverage[std::size_t(c) * std::size_t(m_height) + row];
                    if (cell) {
                        blend(m_box.left() + c, y, cell);
                        cell = 0;
                    }
                }
            }
        }
    }

private:
    template<typename Blend>
    void flushColumn(int c, Blend &blend)
    {
        const int top = m_top[std::size_t(c)];
        const int bottom = m_bottom[std::size_t(c)];
        std::uint8_t *cell = m_coverage.data() + std::size_t(c) * std::size_t(m_height) + std::size_t(top - m_box.top());
        for (int y = top; y <= bottom; ++y, ++cell) {
            if (*cell) {
                blend(m_box.left() + c, y, *cell);
                *cell = 0;
            }
        }
    }

    QRect m_box;
    int m_height = 0;
    std::vector<std::uint8_t> m_coverage;
    std::vector<int> m_top;
    std::vector<int> m_bottom;
};

// The library is linked, not loaded later, so its thread storage can take the initial-exec
// model: a plain offset from the thread pointer instead of a call at every use (the compiler
// folds this mask into the segment and disc functions, which then reach it once a column).
CoverageMask &scratchMask()
{
    thread_local CoverageMask mask __attribute__((tls_model("initial-exec")));
    return mask;
}

// Rounded into lo..hi, also for values far outside an int (and NaN, to lo).
// std::floor and std::ceil are calls without SSE 4.1; these are a conversion and a compare.
int floorWithin(double v, int lo, int hi)
{
    if (!(v > lo))
        return lo;
    if (v >= hi)
        return hi;
    const int i = static_cast<int>(v);
    return i - (v < i ? 1 : 0);
}

int ceilWithin(double v, int lo, int hi)
{
    if (!(v > lo))
        return lo;
    if (v >= hi)
        return hi;
    const int i = static_cast<int>(v);
    return i + (v > i ? 1 : 0);
}

bool isFinite(QPointF p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

inline void keep(std::uint8_t &cell, double coverage)
{
    const auto level = static_cast<std::uint8_t>(std::min(255.0, coverage * 255.0 + 0.5));
    if (level > cell)
        cell = level;
}

// Coverage by squared distance from the middle of a band, so that the loop over pixels needs no
// square root; a step of the table is well under a level of coverage.
class CoverageTable
{
public:
    static constexpr int kSteps = 2048;

    explicit CoverageTable(float half) : m_half(half)
    {
        const double reach = half + 0.5;
        m_scale = static_cast<float>(kSteps / (reach * reach));
        for (int i = 0; i <= kSteps; ++i) {
            const double d = std::sqrt(i / double(m_scale));
            m_levels[std::size_t(i)] = static_cast<std::uint8_t>(std::lround(255.0 * boxCover(d, half)));
        }
        m_levels[kSteps + 1] = 0;
    }

    float half() const { return m_half; }
    // Squared distances at or beyond the reach map to the last entry, which is 0.
    std::uint8_t at(float squared) const
    {
        return m_levels[std::size_t(std::min(squared * m_scale, float(kSteps + 1)))];
    }

private:
    float m_half;
    float m_scale;
    std::uint8_t m_levels[kSteps + 2];
};

const CoverageTable &tableFor(float half)
{
    // Lines of one chart share a width or two.
    thread_local std::vector<std::unique_ptr<CoverageTable>> tables __attribute__((tls_model("initial-exec")));
    for (const auto &table : tables) {
        if (table->half() == half)
            return *table;
    }
    if (tables.size() >= 8)
        tables.erase(tables.begin());
    tables.push_back(std::make_unique<CoverageTable>(half));
    return *tables.back();
}

// A segment in device pixels with half width `half`, round ends (a capsule, by the table of that
// half width) or flat ones (without a table). With startCovered the round end at a is left out: the segment before, ending there, has painted it.
void addSegment(CoverageMask &mask, QPointF a, QPointF b, double half, const CoverageTable *table,
                bool startCovered = false)
{
    const bool roundEnds = table != nullptr;
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    const double length2 = dx * dx + dy * dy;
    const double length = std::sqrt(length2);
    if (!isFinite(a) || !isFinite(b) || (!roundEnds && !(length > 0)))
        return;
    const double reach = half + 0.5;
    const QRect &box = mask.box();
    // Pixels whose centres lie within reach of the segment; of the round end at a only those
    // that its side of the segment reaches too.
    const double startReach = startCovered && length > 0 ? reach * std::abs(dy) / length : reach;
    const double left = dx >= 0 ? a.x() - startReach : b.x() - reach;
    const double right = dx >= 0 ? b.x() + reach : a.x() + startReach;
    const int x0 = ceilWithin(left - 0.5, box.left(), box.right() + 1);
    const int x1 = floorWithin(right - 0.5, box.left() - 1, box.right());
    const double yMin = std::min(a.y(), b.y()) - reach;
    const double yMax = std::max(a.y(), b.y()) + reach;
    const bool slants = std::abs(dx) > 1e-9;
    const double slope = slants ? dy / dx : 0.0;
    const double bandHalf = slants ? reach * length / std::abs(dx) : 0.0;
    const auto fdx = static_cast<float>(dx);
    const auto fdy = static_cast<float>(dy);
    const auto fhalf = static_cast<float>(half);
    const auto flength = static_cast<float>(length);
    const float inverse2 = length2 > 0 ? static_cast<float>(1.0 / length2) : 0.0f;
    const float inverse = length > 0 ? static_cast<float>(1.0 / length) : 0.0f;
    for (int x = x0; x <= x1; ++x) {
        const double cx = x + 0.5;
        double lo = yMin;
        double hi = yMax;
        if (slants) {
            // Within reach of the segment is within reach of its line.
            const double yc = a.y() + (cx - a.x()) * slope;
            lo = std::max(lo, yc - bandHalf);
            hi = std::min(hi, yc + bandHalf);
        }
        const int y0 = ceilWithin(lo - 0.5, box.top(), box.bottom() + 1);
        const int y1 = floorWithin(hi - 0.5, box.top() - 1, box.bottom());
        if (y0 > y1)
            continue;
        std::uint8_t *cell = mask.column(x, y0, y1);
        // Floats and no branches per pixel: the loop is most of the cost of a line.
        const float px = static_cast<float>(cx - a.x());
        const float py0 = static_cast<float>(y0 + 0.5 - a.y());
        const int rows = y1 - y0 + 1;
        if (roundEnds) {
            const float t0 = px * fdx * inverse2;
            const float tStep = fdy * inverse2;
            for (int r = 0; r < rows; ++r) {
                const float py = py0 + static_cast<float>(r);
                const float t = std::min(std::max(t0 + py * tStep, 0.0f), 1.0f);
                const float ex = px - t * fdx;
                const float ey = py - t * fdy;
                cell[r] = std::max(cell[r], table->at(ex * ex + ey * ey));
            }
        } else {
            for (int r = 0; r < rows; ++r) {
                const float py = py0 + static_cast<float>(r);
                const float along = (px * fdx + py * fdy) * inverse;
                const float across = std::abs(px * fdy - py * fdx) * inverse;
                const float coverage = std::max(0.0f, std::min(across + 0.5f, fhalf) - std::max(across - 0.5f, -fhalf))
                                       * std::max(0.0f, std::min(along + 0.5f, flength) - std::max(along - 0.5f, 0.0f));
                const int level = static_cast<int>(coverage * 255.0f + 0.5f);
                cell[r] = static_cast<std::uint8_t>(std::max<int>(cell[r], level));
            }
        }
    }
}

void addDisc(CoverageMask &mask, QPointF centre, double radius)
{
    if (!isFinite(centre))
        return;
    // The box across the edge, swept round a disc, adds pi / 12 of ink to pi r^2; a disc a little
    // smaller carries the ink of the true one.
    radius = std::sqrt(std::max(radius * radius - 1.0 / 12.0, radius * radius * 0.5));
    const double reach = radius + 0.5;
    const QRect &box = mask.box();
    const int x0 = ceilWithin(centre.x() - reach - 0.5, box.left(), box.right() + 1);
    const int x1 = floorWithin(centre.x() + reach - 0.5, box.left() - 1, box.right());
    for (int x = x0; x <= x1; ++x) {
        const double px = x + 0.5 - centre.x();
        const double span = std::sqrt(std::max(0.0, reach * reach - px * px));
        const int y0 = ceilWithin(centre.y() - span - 0.5, box.top(), box.bottom() + 1);
        const int y1 = floorWithin(centre.y() + span - 0.5, box.top() - 1, box.bottom());
        if (y0 > y1)
            continue;
        std::uint8_t *cell = mask.column(x, y0, y1);
        for (int y = y0; y <= y1; ++y, ++cell) {
            const double py = y + 0.5 - centre.y();
            const double coverage = boxCover(std::sqrt(px * px + py * py), radius);
            if (coverage > 0)
                keep(*cell, coverage);
        }
    }
}

// The device box of points grown by reach, inside the clip; empty when nothing can show.
QRect boxAround(double left, double top, double right, double bottom, double reach, const QRect &clip)
{
    if (!(left <= right) || !(top <= bottom) || clip.isEmpty())
        return {};
    const QRect box(QPoint(floorWithin(left - reach, clip.left() - 1, clip.right() + 1),
                           floorWithin(top - reach, clip.top() - 1, clip.bottom() + 1)),
                    QPoint(ceilWithin(right + reach, clip.left() - 1, clip.right() + 1),
                           ceilWithin(bottom + reach, clip.top() - 1, clip.bottom() + 1)));
    return box.intersected(clip);
}

} // namespace

std::optional<CoverageRaster> CoverageRaster::on(QPainter &painter, const QRectF &clip)
{
    if (!painter.isActive() || painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return std::nullopt;
    QPaintDevice *device = painter.device();
    if (!device || device->devType() != QInternal::Image)
        return std::nullopt;
    auto *image = static_cast<QImage *>(device);
    const QImage::Format format = image->format();
    if ((format != QImage::Format_ARGB32_Premultiplied && format != QImage::Format_RGB32) || !image->isDetached())
        return std::nullopt;
    const QPaintEngine *engine = painter.paintEngine();
    if (!engine || !engine->systemClip().isEmpty())
        return std::nullopt;
    const QTransform t = painter.deviceTransform();
    if (t.type() > QTransform::TxScale || !(t.m11() > 0) || t.m11() != t.m22())
        return std::nullopt;

    CoverageRaster raster;
    raster.m_scale = t.m11();
    raster.m_dx = t.dx();
    raster.m_dy = t.dy();
    raster.m_opacity = painter.opacity();
    raster.m_opaqueFormat = format == QImage::Format_RGB32;
    // The raster engine rounds each edge of a clip rectangle to the nearest pixel edge.
    const QPointF topLeft = raster.toDevice(clip.topLeft());
    const QPointF bottomRight = raster.toDevice(clip.bottomRight());
    const QRect rounded(QPoint(qRound(topLeft.x()), qRound(topLeft.y())),
                        QPoint(qRound(bottomRight.x()) - 1, qRound(bottomRight.y()) - 1));
    raster.m_clip = rounded.intersected(image->rect());
    raster.m_stride = image->bytesPerLine();
    raster.m_bits = image->bits();
    return raster;
}

QRgb CoverageRaster::source(const QColor &colour) const
{
    QColor c = colour;
    c.setAlphaF(static_cast<float>(c.alphaF() * m_opacity));
    return qPremultiply(c.rgba());
}

namespace {

template<typename Paint>
void paintMask(uchar *bits, qsizetype stride, bool opaqueFormat, QRgb source, const QRect &box, Paint &&paint)
{
    if (box.isEmpty())
        return;
    CoverageMask &mask = scratchMask();
    mask.begin(box);
    paint(mask);
    const std::uint32_t extra = opaqueFormat ? 0xff000000u : 0u;
    // The colour at each level of coverage, and what of the pixel below it leaves.
    std::uint32_t colours[256];
    std::uint32_t keeps[256];
    for (std::uint32_t level = 0; level < 256; ++level) {
        colours[level] = byteMul(source, level);
        keeps[level] = 255 - (colours[level] >> 24);
    }
    mask.flush([&](int x, int y, std::uint8_t coverage) {
        auto *pixel = reinterpret_cast<std::uint32_t *>(bits + y * stride) + x;
        const std::uint32_t keep = keeps[coverage];
        *pixel = (keep == 0 ? colours[coverage] : colours[coverage] + byteMul(*pixel, keep)) | extra;
    });
}

// A line across most of a chart, a few hundred segments, is painted in two column halves on two
// threads: the halves' pixels are apart, and each pixel's coverage does not depend on the box it
// was gathered in, so the image is the same as from one pass. Not inside a half of a pane that is
// already painted on two threads.
bool splitPays(const QRect &box, std::size_t segments)
{
    return box.width() >= 512 && segments >= 64 && !isPaintingAHalf();
}

} // namespace

void CoverageRaster::strokeRun(std::span<const QPointF> points, double width, const QColor &colour)
{
    if (points.empty() || !(width > 0))
        return;
    const QRgb s = source(colour);
    if (qAlpha(s) == 0)
        return;
    const double half = width * m_scale / 2.0;
    std::vector<QPointF> device(points.size());
    double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
    for (std::size_t i = 0; i < points.size(); ++i) {
        device[i] = toDevice(points[i]);
        left = std::min(left, device[i].x());
        right = std::max(right, device[i].x());
        top = std::min(top, device[i].y());
        bottom = std::max(bottom, device[i].y());
    }
    const QRect box = boxAround(left, top, right, bottom, half + 1, m_clip);
    const auto paintIn = [&](const QRect &part) {
        paintMask(m_bits, m_stride, m_opaqueFormat, s, part, [&](CoverageMask &mask) {
            if (device.size() == 1)
                addDisc(mask, device[0], half);
            const CoverageTable &table = tableFor(static_cast<float>(half));
            const double reach = half + 1;
            for (std::size_t i = 0; i + 1 < device.size(); ++i) {
                // Segments wholly beside this part add nothing to it.
                if (std::max(device[i].x(), device[i + 1].x()) + reach < part.left()
                    || std::min(device[i].x(), device[i + 1].x()) - reach > part.right() + 1)
                    continue;
                addSegment(mask, device[i], device[i + 1], half, &table, i > 0);
            }
        });
    };
    if (!splitPays(box, device.size())) {
        paintIn(box);
        return;
    }
    const int middle = box.left() + box.width() / 2;
    const QRect leftPart(QPoint(box.left(), box.top()), QPoint(middle - 1, box.bottom()));
    const QRect rightPart(QPoint(middle, box.top()), box.bottomRight());
    paintInHalves([&] { paintIn(leftPart); }, [&] { paintIn(rightPart); });
}

void CoverageRaster::strokePieces(std::span<const QLineF> pieces, double width, const QColor &colour)
{
    if (pieces.empty() || !(width > 0))
        return;
    const QRgb s = source(colour);
    if (qAlpha(s) == 0)
        return;
    const double half = width * m_scale / 2.0;
    std::vector<QLineF> device(pieces.size());
    double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        device[i] = QLineF(toDevice(pieces[i].p1()), toDevice(pieces[i].p2()));
        left = std::min({left, device[i].x1(), device[i].x2()});
        right = std::max({right, device[i].x1(), device[i].x2()});
        top = std::min({top, device[i].y1(), device[i].y2()});
        bottom = std::max({bottom, device[i].y1(), device[i].y2()});
    }
    paintMask(m_bits, m_stride, m_opaqueFormat, s, boxAround(left, top, right, bottom, half + 1, m_clip),
              [&](CoverageMask &mask) {
                  for (const QLineF &piece : device)
                      addSegment(mask, piece.p1(), piece.p2(), half, nullptr);
              });
}

void CoverageRaster::fillDiscs(std::span<const QPointF> centres, double diameter, const QColor &colour)
{
    if (centres.empty() || !(diameter > 0))
        return;
    const QRgb s = source(colour);
    if (qAlpha(s) == 0)
        return;
    const double radius = diameter * m_scale / 2.0;
    std::vector<QPointF> device(centres.size());
    double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
    for (std::size_t i = 0; i < centres.size(); ++i) {
        device[i] = toDevice(centres[i]);
        left = std::min(left, device[i].x());
        right = std::max(right, device[i].x());
        top = std::min(top, device[i].y());
        bottom = std::max(bottom, device[i].y());
    }
    paintMask(m_bits, m_stride, m_opaqueFormat, s, boxAround(left, top, right, bottom, radius + 1, m_clip),
              [&](CoverageMask &mask) {
                  for (const QPointF &centre : device)
                      addDisc(mask, centre, radius);
              });
}

void CoverageRaster::fillRects(std::span<const QRectF> rects, const QColor &colour)
{
    const QRgb s = source(colour);
    if (qAlpha(s) == 0 || m_clip.isEmpty())
        return;
    const std::uint32_t extra = m_opaqueFormat ? 0xff000000u : 0u;
    const std::uint32_t keep = 255 - qAlpha(s);
    for (const QRectF &rect : rects) {
        const QPointF a = toDevice(rect.topLeft());
        const QPointF b = toDevice(rect.bottomRight());
        if (!isFinite(a) || !isFinite(b))
            continue;
        // The raster engine rounds each edge of an aliased fill to the nearest pixel edge.
        const int x0 = std::max(m_clip.left(), floorWithin(std::min(a.x(), b.x()) + 0.5, INT_MIN / 2, INT_MAX / 2));
        const int x1 = std::min(m_clip.right() + 1, floorWithin(std::max(a.x(), b.x()) + 0.5, INT_MIN / 2, INT_MAX / 2));
        const int y0 = std::max(m_clip.top(), floorWithin(std::min(a.y(), b.y()) + 0.5, INT_MIN / 2, INT_MAX / 2));
        const int y1 = std::min(m_clip.bottom() + 1, floorWithin(std::max(a.y(), b.y()) + 0.5, INT_MIN / 2, INT_MAX / 2));
        for (int y = y0; y < y1; ++y) {
            auto *row = reinterpret_cast<std::uint32_t *>(m_bits + y * m_stride);
            if (keep == 0) {
                std::fill(row + x0, row + std::max(x0, x1), s | extra);
                continue;
            }
            for (int x = x0; x < x1; ++x)
                row[x] = (s + byteMul(row[x], keep)) | extra;
        }
    }
}

void CoverageRaster::fillBand(std::span<const QPointF> upper, std::span<const QPointF> lower, const QColor &colour)
{
    const QRgb s = source(colour);
    if (qAlpha(s) == 0 || m_clip.isEmpty() || upper.size() < 2 || upper.size() != lower.size())
        return;
    const std::uint32_t extra = m_opaqueFormat ? 0xff000000u : 0u;
    const std::uint32_t keep = 255 - qAlpha(s);
    for (std::size_t i = 0; i + 1 < upper.size(); ++i) {
        const QPointF a = toDevice(upper[i]);
        const QPointF b = toDevice(upper[i + 1]);
        const QPointF c = toDevice(lower[i]);
        const QPointF d = toDevice(lower[i + 1]);
        if (!isFinite(a) || !isFinite(b) || !isFinite(c) || !isFinite(d) || !(b.x() > a.x()))
            continue;
        // The columns whose centres lie in [a.x, b.x).
        const int x0 = std::max(m_clip.left(), ceilWithin(a.x() - 0.5, INT_MIN / 2, INT_MAX / 2));
        const int x1 = std::min(m_clip.right(), ceilWithin(b.x() - 0.5, INT_MIN / 2, INT_MAX / 2) - 1);
        const double upperSlope = (b.y() - a.y()) / (b.x() - a.x());
        const double lowerSlope = (d.y() - c.y()) / (d.x() - c.x());
        for (int x = x0; x <= x1; ++x) {
            const double cx = x + 0.5;
            const double yu = a.y() + (cx - a.x()) * upperSlope;
            const double yl = c.y() + (cx - c.x()) * lowerSlope;
            // Rows whose centres lie within [top, bottom).
            const int y0 = std::max(m_clip.top(), ceilWithin(std::min(yu, yl) - 0.5, INT_MIN / 2, INT_MAX / 2));
            const int y1 = std::min(m_clip.bottom(), ceilWithin(std::max(yu, yl) - 0.5, INT_MIN / 2, INT_MAX / 2) - 1);
            for (int y = y0; y <= y1; ++y) {
                auto *pixel = reinterpret_cast<std::uint32_t *>(m_bits + y * m_stride) + x;
                *pixel = (keep == 0 ? s : s + byteMul(*pixel, keep)) | extra;
            }
        }
    }
}

void CoverageRaster::blendImage(const QImage &image, QPoint at)
{
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        return;
    const QRect target = QRect(at, image.size()).intersected(m_clip);
    if (target.isEmpty())
        return;
    const std::uint32_t extra = m_opaqueFormat ? 0xff000000u : 0u;
    const std::uint32_t opacity = static_cast<std::uint32_t>(std::lround(std::clamp(m_opacity, 0.0, 1.0) * 255.0));
    if (opacity == 0)
        return;
    for (int y = target.top(); y <= target.bottom(); ++y) {
        const auto *from = reinterpret_cast<const std::uint32_t *>(image.constScanLine(y - at.y())) + (target.left() - at.x());
        auto *row = reinterpret_cast<std::uint32_t *>(m_bits + y * m_stride);
        for (int x = target.left(); x <= target.right(); ++x, ++from) {
            std::uint32_t s = *from;
            if (s == 0)
                continue;
            if (opacity != 255)
                s = byteMul(s, opacity);
            const std::uint32_t keep = 255 - (s >> 24);
            row[x] = (keep == 0 ? s : s + byteMul(row[x], keep)) | extra;
        }
    }
}

} // namespace vantorel
