#include "chart/drawings/drawings_scroll_cache.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <QHash>
#include <QPainter>

#include "chart/base/segment_clip.h"
#include "chart/drawings/shape_clipping.h"

namespace vantorel {
namespace {

// Wider than any pen's half width plus its antialiased edge.
constexpr double kBleed = 3;
// Positions closer than this are the same: a pan adds rounding noise far below it.
constexpr double kSame = 1e-4;
// A pan past this share of the width paints the layer anew.
constexpr double kMaxShare = 0.5;
// Dirty rectangles this close are joined: each is tested against every item.
constexpr int kJoin = 12;
// The area a join may add, in pane pixels.
constexpr qint64 kJoinSlack = 2000;
// Spare device columns kept on each side of the pane's pixels: a pan moves the pane over them
// and leaves the pixels in place until it runs out of them.
constexpr int kSpare = 128;

bool same(double a, double b)
{
    return std::fabs(a - b) <= kSame;
}

bool same(QPointF a, QPointF b)
{
    return same(a.x(), b.x()) && same(a.y(), b.y());
}

bool whole(double v)
{
    return std::fabs(v - std::round(v)) <= 1e-6;
}

bool sameFrameButPan(const DrawingsScrollCache::Frame &a, const DrawingsScrollCache::Frame &b)
{
    return a.input == b.input && a.zoom == b.zoom && a.bottom == b.bottom && a.top == b.top && a.pane == b.pane
           && a.dpr == b.dpr;
}

QRectF grown(const QRectF &r, double by)
{
    return r.adjusted(-by, -by, by, by);
}

QRectF boundsOf(const DrawingPaintItem &item)
{
    if (const auto *s = std::get_if<DrawingStroke>(&item))
        return grown(s->points.boundingRect(), s->width / 2 + kBleed);
    if (const auto *l = std::get_if<DrawingLines>(&item)) {
        QRectF r;
        for (const QLineF &line : l->lines)
            r |= QRectF(line.p1(), line.p2()).normalized().adjusted(0, 0, 1e-9, 1e-9);
        return grown(r, l->width / 2 + kBleed);
    }
    if (const auto *f = std::get_if<DrawingFill>(&item))
        return grown(f->polygon.boundingRect(), kBleed);
    if (const auto *a = std::get_if<DrawingArc>(&item))
        return grown(a->rect, a->width + kBleed);
    if (const auto *c = std::get_if<DrawingCircle>(&item))
        return grown(QRectF(c->centre, c->centre), c->radius + c->outlineWidth + kBleed);
    if (const auto *t = std::get_if<DrawingLabel>(&item))
        return grown(t->box, t->outlineWidth + kBleed);
    return {};
}

bool samePoints(const QPolygonF &a, const QPolygonF &b, double dx)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!same(a[i] + QPointF(dx, 0), b[i]))
            return false;
    }
    return true;
}

QPolygonF withoutRepeats(const QPolygonF &p)
{
    QPolygonF out;
    for (const QPointF &q : p) {
        if (out.isEmpty() || !same(out.back(), q))
            out.append(q);
    }
    while (out.size() > 1 && same(out.front(), out.back()))
        out.removeLast();
    return out;
}

// The same closed outline, whichever vertex it starts at.
bool sameOutline(const QPolygonF &a0, const QPolygonF &b0)
{
    const QPolygonF a = withoutRepeats(a0);
    const QPolygonF b = withoutRepeats(b0);
    if (a.size() != b.size())
        return false;
    if (a.isEmpty())
        return true;
    for (qsizetype start = 0; start < b.size(); ++start) {
        if (!same(a[0], b[start]))
            continue;
        bool all = true;
        for (qsizetype i = 1; i < a.size() && all; ++i)
            all = same(a[i], b[(start + i) % b.size()]);
        if (all)
            return true;
    }
    return false;
}

// Whether a line's paint reaches the rectangle: across the line by half its width and, with round
// caps, past its ends as well (its antialiased edge included).
bool paintsInto(QLineF line, const QRectF &rect, double width, bool roundCaps)
{
    if (insideOrOnEdge(line.p1(), rect) && insideOrOnEdge(line.p2(), rect))
        return true;
    const double by = width / 2 + 1;
    const double length = line.length();
    if (roundCaps || !(length > 0))
        return clippedSegment(line, grown(rect, by)).has_value();
    const double across = by * std::fabs(line.dy()) / length;
    const double down = by * std::fabs(line.dx()) / length;
    return clippedSegment(line, rect.adjusted(-across, -down, across, down)).has_value();
}

// Compares pieces of line where they are seen and notes the places that still differ.
class LineComparer
{
public:
    LineComparer(const QRectF &keep, const QRectF &pane, std::vector<QRect> &spots)
        : m_keep(keep), m_pane(pane), m_spots(spots)
    {
    }

    // True when the old piece, already moved, covers the same pixels inside keep as the new one,
    // once the ends noted as spots are painted again. Cut to keep, the two agree; a cut end that
    // is a real end of one and not of the other (a line stopping at the far edge, where the other
    // runs on) has a cap there.
    bool same(QLineF old, QLineF now, double width, bool roundCaps) const
    {
        const std::optional<QLineF> a = clippedSegment(old, m_keep);
        const std::optional<QLineF> b = clippedSegment(now, m_keep);
        if (!a || !b) {
            if (a || b)
                return false;
            // Neither runs through keep, yet either may paint into it with its width or caps.
            return (vantorel::same(old.p1(), now.p1()) && vantorel::same(old.p2(), now.p2()))
                   || (!paintsInto(old, m_keep, width, roundCaps) && !paintsInto(now, m_keep, width, roundCaps));
        }
        if (!vantorel::same(a->p1(), b->p1()) || !vantorel::same(a->p2(), b->p2()))
            return false;
        for (const QPointF end : {b->p1(), b->p2()}) {
            if (endsAt(old, end) != endsAt(now, end) && !capOnEdge(now, end, roundCaps))
                m_spots.push_back(spotAt(end, old, now, width));
        }
        return true;
    }

private:
    // Around an end that one line has and the other not. A line meeting a side edge at a slant
    // stays within reach of it for a stretch, so the spot runs along both lines as far as they
    // come within reach of that edge.
    QRect spotAt(QPointF end, QLineF old, QLineF now, double width) const
    {
        const double by = width / 2 + kBleed;
        QRectF spot = grown(QRectF(end, end), by);
        if (vantorel::same(end.x(), m_keep.left()) || vantorel::same(end.x(), m_keep.right())) {
            const QRectF band(end.x() - by, m_pane.top() - by, 2 * by, m_pane.height() + 2 * by);
            for (const QLineF &line : {old, now}) {
                if (const std::optional<QLineF> near = clippedSegment(line, band))
                    spot |= grown(QRectF(near->p1(), near->p2()).normalized(), by);
            }
        }
        return spot.toAlignedRect();
    }

    static bool endsAt(QLineF line, QPointF p) { return vantorel::same(line.p1(), p) || vantorel::same(line.p2(), p); }

    // A flat end of a level line on the pane's side edge lies along the edge: nothing of it shows.
    bool capOnEdge(QLineF line, QPointF end, bool roundCaps) const
    {
        return !roundCaps && vantorel::same(line.y1(), line.y2())
               && (vantorel::same(end.x(), m_pane.left()) || vantorel::same(end.x(), m_pane.right()));
    }

    QRectF m_keep;
    QRectF m_pane;
    std::vector<QRect> &m_spots;
};

// True when the old item moved by dx paints the same pixels inside keep as the new one, apart
// from the spots it adds. Lines and fills are compared where they are seen: those run out to the
// pane's edges are cut differently after a pan, yet cover the same pixels.
bool movesWith(const DrawingPaintItem &old, const DrawingPaintItem &now, double dx, const QRectF &keep,
               const LineComparer &lines)
{
    if (old.index() != now.index())
        return false;
    if (const auto *n = std::get_if<DrawingStroke>(&now)) {
        const auto &o = std::get<DrawingStroke>(old);
        if (o.color != n->color || o.width != n->width || o.closed != n->closed || o.roundCaps != n->roundCaps)
            return false;
        if (samePoints(o.points, n->points, dx))
            return true;
        if (!n->closed && n->points.size() == 2 && o.points.size() == 2)
            return lines.same(QLineF(o.points[0], o.points[1]).translated(dx, 0), QLineF(n->points[0], n->points[1]),
                              n->width, n->roundCaps);
        return samePoints(o.points, n->points, dx);
    }
    if (const auto *n = std::get_if<DrawingLines>(&now)) {
        const auto &o = std::get<DrawingLines>(old);
        if (o.color != n->color || o.width != n->width || o.roundCaps != n->roundCaps)
            return false;
        if (o.lines.size() == n->lines.size()
            && std::equal(o.lines.begin(), o.lines.end(), n->lines.begin(), [dx](QLineF a, QLineF b) {
                   return same(a.p1() + QPointF(dx, 0), b.p1()) && same(a.p2() + QPointF(dx, 0), b.p2());
               }))
            return true;
        // Pieces that paint nothing inside keep are left out on both sides; the rest pair up in
        // order. Pieces just past the pane's edge are dropped by the render data, yet their old
        // copies may still paint into keep.
        const auto seen = [&keep, n](QLineF l) { return paintsInto(l, keep, n->width, n->roundCaps); };
        qsizetype i = 0;
        qsizetype j = 0;
        for (;;) {
            while (i < o.lines.size() && !seen(o.lines[i].translated(dx, 0)))
                ++i;
            while (j < n->lines.size() && !seen(n->lines[j]))
                ++j;
            if (i == o.lines.size() || j == n->lines.size())
                return i == o.lines.size() && j == n->lines.size();
            if (!lines.same(o.lines[i].translated(dx, 0), n->lines[j], n->width, n->roundCaps))
                return false;
            ++i;
            ++j;
        }
    }
    if (const auto *n = std::get_if<DrawingFill>(&now)) {
        const auto &o = std::get<DrawingFill>(old);
        // Moved whole, it paints the same pixels moved; only a fill cut by an edge is compared
        // where it is seen.
        return o.color == n->color
               && (samePoints(o.polygon, n->polygon, dx)
                   || sameOutline(clippedPolygon(o.polygon.translated(dx, 0), keep), clippedPolygon(n->polygon, keep)));
    }
    if (const auto *n = std::get_if<DrawingArc>(&now)) {
        const auto &o = std::get<DrawingArc>(old);
        return same(o.rect.topLeft() + QPointF(dx, 0), n->rect.topLeft()) && same(o.rect.width(), n->rect.width())
               && same(o.rect.height(), n->rect.height()) && o.startDegrees == n->startDegrees
               && o.spanDegrees == n->spanDegrees && o.color == n->color && o.width == n->width;
    }
    if (const auto *n = std::get_if<DrawingCircle>(&now)) {
        const auto &o = std::get<DrawingCircle>(old);
        return same(o.centre + QPointF(dx, 0), n->centre) && o.radius == n->radius && o.fill == n->fill
               && o.outline == n->outline && o.outlineWidth == n->outlineWidth;
    }
    const auto &o = std::get<DrawingLabel>(old);
    const auto &n = std::get<DrawingLabel>(now);
    return same(o.box.topLeft() + QPointF(dx, 0), n.box.topLeft()) && same(o.box.width(), n.box.width())
           && same(o.box.height(), n.box.height()) && same(o.textTopLeft + QPointF(dx, 0), n.textTopLeft)
           && o.lines == n.lines && o.fill == n.fill && o.outline == n.outline && o.outlineWidth == n.outlineWidth
           && o.radius == n.radius && o.lineHeight == n.lineHeight && o.font == n.font && o.textColor == n.textColor;
}

// Whether a line of this width can change a pixel of one of the rectangles.
bool lineReaches(QLineF line, double width, const std::vector<QRectF> &rects)
{
    const double by = width / 2 + kBleed;
    const QRectF bounds = QRectF(line.p1(), line.p2()).normalized().adjusted(-by, -by, by, by);
    return std::any_of(rects.begin(), rects.end(), [&](const QRectF &r) {
        return bounds.intersects(r) && clippedSegment(line, r.adjusted(-by, -by, by, by)).has_value();
    });
}

// Whether painting the item can change a pixel of one of the rectangles: finer than its bounds
// for long lines.
bool reaches(const DrawingPaintItem &item, const QRectF &bounds, const std::vector<QRectF> &rects)
{
    if (std::none_of(rects.begin(), rects.end(), [&bounds](const QRectF &r) { return bounds.intersects(r); }))
        return false;
    if (const auto *s = std::get_if<DrawingStroke>(&item)) {
        if (s->closed || s->points.size() != 2)
            return true;
        return lineReaches(QLineF(s->points[0], s->points[1]), s->width, rects);
    }
    return true;
}

struct Range
{
    std::size_t begin = 0;
    std::size_t end = 0;
};

Range rangeOf(const DrawingsRenderData &data, qsizetype painted)
{
    const auto i = static_cast<std::size_t>(painted);
    return {data.paintedStarts[i], i + 1 < data.paintedStarts.size() ? data.paintedStarts[i + 1] : data.items.size()};
}

bool matched(const DrawingsRenderData &data)
{
    return data.paintedStarts.size() == static_cast<std::size_t>(data.paintedIds.size())
           && (data.paintedStarts.empty() ? data.items.empty() : data.paintedStarts.front() == 0);
}

// Moves the image's pixels sideways by dx device pixels; what is uncovered keeps stale pixels.
void shiftPixels(QImage &image, int dx)
{
    const auto keep = static_cast<std::size_t>(image.width() - std::abs(dx));
    for (int y = 0; y < image.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        if (dx > 0)
            std::memmove(row + dx, row, sizeof(QRgb) * keep);
        else
            std::memmove(row, row - dx, sizeof(QRgb) * keep);
    }
}

qint64 areaOf(const QRect &r)
{
    return static_cast<qint64>(r.width()) * r.height();
}

// Joins rectangles that touch or nearly do while the join adds little area: a strip down one
// edge joined with a band across the pane would cover most of it. Those left may overlap.
std::vector<QRect> joined(std::vector<QRect> rects)
{
    for (bool again = true; again;) {
        again = false;
        for (std::size_t i = 0; i < rects.size(); ++i) {
            for (std::size_t j = i + 1; j < rects.size();) {
                const QRect both = rects[i] | rects[j];
                if (rects[i].adjusted(-kJoin, -kJoin, kJoin, kJoin).intersects(rects[j])
                    && areaOf(both) <= areaOf(rects[i]) + areaOf(rects[j]) + kJoinSlack) {
                    rects[i] = both;
                    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
                    again = true;
                } else {
                    ++j;
                }
            }
        }
    }
    return rects;
}

} // namespace

void DrawingsScrollCache::clear()
{
    m_image = {};
    m_origin = kSpare;
    m_data = {};
    m_bounds.clear();
    m_frame.reset();
}

void DrawingsScrollCache::paint(QPainter &painter, const DrawingsRenderData &data, const Frame &frame)
{
    // Whole device pixels only: then the image lands on the target pixel for pixel.
    const QTransform device = painter.deviceTransform();
    const bool pixelExact = device.type() <= QTransform::TxScale && device.m11() == frame.dpr
                            && device.m22() == frame.dpr && whole(device.dx()) && whole(device.dy())
                            && whole(frame.pane.width() * frame.dpr) && whole(frame.pane.height() * frame.dpr);
    if (!pixelExact || data.pane.isEmpty() || data.pane != frame.pane) {
        clear();
        paintDrawingsRenderData(painter, data);
        return;
    }
    m_nextBounds.clear();
    m_nextBounds.reserve(data.items.size());
    for (const DrawingPaintItem &item : data.items)
        m_nextBounds.push_back(boundsOf(item));
    if (!shift(data, frame))
        paintAll(data, frame);
    m_data = data;
    std::swap(m_bounds, m_nextBounds);
    m_frame = frame;
    const QImage pane = paneImage();
    painter.drawImage(QPointF(0, 0), pane);
    // Not in the layer: shifted with it they would be stale at every pan.
    paintHeldLabels(painter, data);
}

QImage DrawingsScrollCache::paneImage()
{
    // Over the image's own pixels: painted through, it is the pane at its origin, as in a paint
    // from scratch.
    QImage pane(m_image.bits() + static_cast<qsizetype>(m_origin) * 4, m_image.width() - 2 * kSpare, m_image.height(),
                m_image.bytesPerLine(), m_image.format());
    pane.setDevicePixelRatio(m_image.devicePixelRatio());
    return pane;
}

void DrawingsScrollCache::repaint(const DrawingsRenderData &data, const std::vector<QRect> &rects)
{
    const std::vector<QRectF> &bounds = m_nextBounds;
    QImage pane = paneImage();
    QPainter painter(&pane);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // A pass per rectangle: Qt clips to one rectangle far faster than to a region.
    for (const QRect &r : rects) {
        const QRectF rect(r);
        const std::vector<QRectF> area{rect};
        painter.setClipping(false);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(rect, Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setClipRect(rect);
        for (std::size_t k = 0; k < data.items.size(); ++k) {
            const DrawingPaintItem &item = data.items[k];
            if (isHeldLabel(item) || !reaches(item, bounds[k], area))
                continue;
            if (const auto *l = std::get_if<DrawingLines>(&item)) {
                // Only the pieces that reach the rectangle: the others paint nothing in it.
                DrawingLines near{{}, l->color, l->width, l->roundCaps};
                for (const QLineF &line : l->lines) {
                    if (lineReaches(line, l->width, area))
                        near.lines.append(line);
                }
                if (!near.lines.isEmpty())
                    paintDrawingItem(painter, near, &rect);
                continue;
            }
            paintDrawingItem(painter, item, &rect);
        }
    }
}

void DrawingsScrollCache::paintAll(const DrawingsRenderData &data, const Frame &frame)
{
    const QSize pixels(static_cast<int>(std::lround(frame.pane.width() * frame.dpr)) + 2 * kSpare,
                       static_cast<int>(std::lround(frame.pane.height() * frame.dpr)));
    if (m_image.size() != pixels || m_image.devicePixelRatio() != frame.dpr) {
        m_image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_image.setDevicePixelRatio(frame.dpr);
    }
    m_image.fill(Qt::transparent);
    m_origin = kSpare;
    QImage pane = paneImage();
    QPainter painter(&pane);
    paintDrawingsBelowHeldLabels(painter, data);
    ++m_fullPaints;
}

bool DrawingsScrollCache::shift(const DrawingsRenderData &data, const Frame &frame)
{
    if (!m_frame || m_image.isNull() || !sameFrameButPan(*m_frame, frame) || !matched(m_data) || !matched(data))
        return false;
    const double dx = frame.tx - m_frame->tx;
    const double devicePixels = dx * frame.dpr;
    const auto pixels = static_cast<int>(std::lround(devicePixels));
    const double width = frame.pane.width();
    if (!std::isfinite(dx) || std::fabs(devicePixels - pixels) > 1e-6 || std::fabs(dx) > width * kMaxShare)
        return false;

    const QRectF pane(QPointF(0, 0), frame.pane);
    // Where the moved old pixels lie.
    const QRectF keep = dx >= 0 ? QRectF(dx, 0, width - dx, pane.height()) : QRectF(0, 0, width + dx, pane.height());
    std::vector<QRect> dirty;
    if (pixels != 0) {
        const QRectF strip = dx > 0 ? QRectF(0, 0, dx + 2 * kBleed, pane.height())
                                    : QRectF(width + dx - 2 * kBleed, 0, -dx + 2 * kBleed, pane.height());
        dirty.push_back((strip & pane).toAlignedRect());
    }
    const LineComparer lines(keep, pane, dirty);
    // Held labels are not in the layer: where they lie needs nothing cleared.
    // The item at k of the new frame, or of the last one moved by dx.
    const auto mark = [&](std::size_t k, bool last) {
        if (isHeldLabel(last ? m_data.items[k] : data.items[k]))
            return;
        const QRectF r = (last ? m_bounds[k].translated(dx, 0) : m_nextBounds[k]) & pane;
        if (!r.isEmpty())
            dirty.push_back(r.toAlignedRect());
    };

    QHash<QString, qsizetype> before;
    before.reserve(m_data.paintedIds.size());
    for (qsizetype i = 0; i < m_data.paintedIds.size(); ++i)
        before.insert(m_data.paintedIds[i], i);
    std::vector<bool> seen(static_cast<std::size_t>(m_data.paintedIds.size()), false);
    for (qsizetype i = 0; i < data.paintedIds.size(); ++i) {
        const Range now = rangeOf(data, i);
        const auto found = before.constFind(data.paintedIds[i]);
        if (found == before.constEnd()) {
            for (std::size_t k = now.begin; k < now.end; ++k)
                mark(k, false);
            continue;
        }
        seen[static_cast<std::size_t>(found.value())] = true;
        const Range old = rangeOf(m_data, found.value());
        const bool sameItems = old.end - old.begin == now.end - now.begin;
        // Item by item: what did not move is painted again where it was and where it is.
        // A label that came free of the edge or went to it is in the layer in one frame only.
        for (std::size_t k = 0; sameItems && k < now.end - now.begin; ++k) {
            const DrawingPaintItem &was = m_data.items[old.begin + k];
            const DrawingPaintItem &is = data.items[now.begin + k];
            const bool wasHeld = isHeldLabel(was);
            const bool isHeld = isHeldLabel(is);
            if (wasHeld && isHeld)
                continue;
            if (wasHeld != isHeld || !movesWith(was, is, dx, keep, lines)) {
                mark(now.begin + k, false);
                mark(old.begin + k, true);
            }
        }
        if (sameItems)
            continue;
        for (std::size_t k = now.begin; k < now.end; ++k)
            mark(k, false);
        for (std::size_t k = old.begin; k < old.end; ++k)
            mark(k, true);
    }
    for (std::size_t i = 0; i < seen.size(); ++i) {
        if (seen[i])
            continue;
        const Range old = rangeOf(m_data, static_cast<qsizetype>(i));
        for (std::size_t k = old.begin; k < old.end; ++k)
            mark(k, true);
    }
    for (QRect &r : dirty)
        r &= pane.toAlignedRect();
    std::erase_if(dirty, [](const QRect &r) { return r.isEmpty(); });
    const std::vector<QRect> rects = joined(std::move(dirty));
    qint64 area = 0;
    for (const QRect &r : rects)
        area += areaOf(r);
    // Painting most of the pane again in pieces costs more than painting it whole.
    if (area * 2 > static_cast<qint64>(pane.width() * pane.height()))
        return false;

    // The pane moves over the pixels, the other way; out of spare columns, the pixels move back
    // to the middle once.
    m_origin -= pixels;
    if (m_origin < 0 || m_origin > 2 * kSpare) {
        shiftPixels(m_image, kSpare - m_origin);
        m_origin = kSpare;
    }
    if (!rects.empty())
        repaint(data, rects);
    ++m_shiftedPaints;
    return true;
}

} // namespace vantorel
