/*
 * Works out where the swing chips and the highest and lowest price labels go, in pixels from the
 * plot's top left corner. Each item gets a list of candidate places, best first, and takes the
 * first free one or else the one that covers the least. Every place taken is added to the list
 * that later items avoid, so the order of chips, highest label, lowest label decides who gives
 * way. Nothing is drawn here and no state is kept between calls.
 */
#include "chart/price_overlay_layout.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace vantorel {

// No touches count as one and give 0.10, two give 0.14, and three or more give 0.18.
double zoneFillOpacity(int touches)
{
    return 0.06 + 0.04 * std::clamp(touches, 1, 3);
}

QRectF clampRectInto(const QRectF &rect, const QRectF &bounds)
{
    double dx = rect.right() > bounds.right() ? bounds.right() - rect.right() : 0.0;
    // The left edge is tested after the shift from the right edge, which is why it wins. In bounds
    // 0 to 100, a rectangle from 90 to 130 moves to 60 to 100, while one from 10 to 130 is too
    // wide and ends at 0 to 120. The size never changes.
    if (rect.left() + dx < bounds.left())
        dx = bounds.left() - rect.left();
    double dy = rect.bottom() > bounds.bottom() ? bounds.bottom() - rect.bottom() : 0.0;
    if (rect.top() + dy < bounds.top())
        dy = bounds.top() - rect.top();
    return rect.translated(dx, dy);
}

QRectF placeLabel(const QList<QRectF> &candidates, const QList<QRectF> &placed, const QRectF &bounds)
{
    QList<QRectF> grown;
    grown.reserve(placed.size());
    // Growing the placed rectangles keeps a gap of 3 px: a candidate 2 px away already counts as
    // overlapping.
    for (const QRectF &r : placed)
        grown.append(r.adjusted(-3, -3, 3, 3));
    std::optional<QRectF> best;
    double bestSum = 0;
    for (const QRectF &candidate : candidates) {
        const QRectF at = clampRectInto(candidate, bounds);
        double sum = 0;
        for (const QRectF &r : grown) {
            const QRectF overlap = at.intersected(r);
            // Rectangles that only touch add nothing.
            if (overlap.width() > 0 && overlap.height() > 0)
                sum += overlap.width() * overlap.height();
        }
        // The exact comparison holds because only positive areas are ever added to the sum.
        if (sum == 0)
            return at;
        if (!best || sum < bestSum) {
            best = at;
            bestSum = sum;
        }
    }
    // The null rectangle comes back only when there were no candidates.
    return best.value_or(QRectF());
}

std::optional<QRectF> swingMarkerRect(const SwingPoint &point, bool isHigh, const OverlayFrame &frame)
{
    if (!frame.valid())
        return std::nullopt;
    const double w = frame.plot.width();
    const double h = frame.plot.height();
    const double x = frame.xOf(point.index);
    if (!std::isfinite(x))
        return std::nullopt;
    const double y = frame.yOf(point.price);
    // A point left of the plot is let through, because its band reaches to the right and may still
    // be visible.
    if (!std::isfinite(y) || y < 0 || y > h || x > w)
        return std::nullopt;
    const double slot = frame.slot();
    double left = x - std::max(1.5 * slot, 4.0);
    double right = x + std::max(8.5 * slot, 44.0);
    // The band is moved, not cut. With a plot 400 wide, a slot of 10 and x = 380, it would run
    // from 365 to 465, and becomes 300 to 400.
    if (right > w) {
        left -= right - w;
        right = w;
    }
    if (right < 0 || left > w)
        return std::nullopt;
    const double top = isHigh ? y - 12 : y;
    return QRectF(QPointF(left, top), QPointF(right, top + 12));
}

OverlayChipsLayout layoutOverlayChips(const OverlayChipsInputs &in)
{
    OverlayChipsLayout out;
    const OverlayFrame &f = in.frame;
    if (!f.valid())
        return out;
    const double w = f.plot.width();
    const double h = f.plot.height();
    const QRectF bounds(0, 0, w, h);
    QList<QRectF> placed;
    for (const ObstacleMark &m : in.obstacles) {
        const QPointF c(f.xOf(m.index) + m.dx, f.yOf(m.price) + m.dy);
        // The box is centred on the mark and grown by 6, and placeLabel adds 3 more, so chips and
        // labels aim to stay 9 px away.
        placed.append(QRectF(c.x() - m.width / 2, c.y() - m.height / 2, m.width, m.height).adjusted(-6, -6, 6, 6));
    }

    for (const SwingMarker &marker : in.markers) {
        const std::optional<QRectF> band = swingMarkerRect(marker.point, marker.isHigh, f);
        if (!band || !in.chipTextSize)
            continue;
        const QSizeF text = in.chipTextSize(marker.label);
        const double fs = in.chipFontSize;
        // Padding grows with the font: at size 11 it adds 8.8 px to the width and 2.64 px to the
        // height.
        const QSizeF chip(text.width() + 0.8 * fs, text.height() + 0.24 * fs);
        const double above = band->top() - chip.height() - 2;
        const double below = band->bottom() + 2;
        const double first = marker.isHigh ? above : below;
        const double second = marker.isHigh ? below : above;
        // The third row lies beyond the first, one chip further from the band.
        const double third = marker.isHigh ? first - chip.height() - 2 : first + chip.height() + 2;
        QList<QRectF> candidates;
        // The order is the preference: each row is tried aligned with the band's left end, then
        // its right end, and the places beside the band come last.
        for (const double row : {first, second, third}) {
            candidates.append(QRectF(QPointF(band->left(), row), chip));
            candidates.append(QRectF(QPointF(band->right() - chip.width(), row), chip));
        }
        candidates.append(QRectF(QPointF(band->right() + 4, first), chip));
        candidates.append(QRectF(QPointF(band->left() - chip.width() - 4, first), chip));
        const QRectF at = placeLabel(candidates, placed, bounds);
        placed.append(at);
        out.chips.append(PlacedChip{marker.isHigh ? u"price-swing-chip-high"_s : u"price-swing-chip-low"_s, at,
                                    marker.label, marker.colour});
    }

    const auto label = [&](const std::optional<ExtremeCandle> &candle, bool highest) {
        if (!candle || !in.labelTextSize || !in.priceText)
            return;
        const double x = f.xOf(candle->index);
        const double y = f.yOf(candle->price);
        if (!std::isfinite(x) || !std::isfinite(y) || y < 0 || y > h)
            return;
        const QString price = in.priceText(candle->price);
        // Measured once with the arrow in front; the same size is used when the arrow ends up
        // behind the price.
        const QSizeF measured = in.labelTextSize(u"← "_s + price);
        // Capped to the plot so that the rectangle can always be moved fully inside.
        const QSizeF size(std::min(measured.width(), w), std::min(measured.height(), h));
        const double base = highest ? y - size.height() - 3 : y + 3;
        // For a highest price at y = 100 and a label 14 high, the tops tried are 83, 66, 49, 32
        // and 15. A lowest price steps downwards in the same way.
        const double step = highest ? -(size.height() + 3) : size.height() + 3;
        QList<std::pair<QRectF, bool>> candidates;
        // The flag tells whether the place is to the right of the candle. Five places on the right
        // come first, then five on the left, then four on the right on the other side of the
        // price.
        for (int k = 0; k <= 4; ++k)
            candidates.append({QRectF(QPointF(x + 4, base + k * step), size), true});
        for (int k = 0; k <= 4; ++k)
            candidates.append({QRectF(QPointF(x - size.width() - 4, base + k * step), size), false});
        for (int k = 0; k <= 3; ++k) {
            const double other = highest ? y + 3 + k * (size.height() + 3) : y - size.height() - 3 - k * (size.height() + 3);
            candidates.append({QRectF(QPointF(x + 4, other), size), true});
        }
        // Without room on the right, moving those places into the plot would push them back over
        // the candle, so only the five on the left remain.
        if (x + 4 + size.width() > w) {
            QList<std::pair<QRectF, bool>> left;
            for (const auto &c : candidates) {
                if (!c.second)
                    left.append(c);
            }
            candidates = left;
        }
        QList<QRectF> rects;
        bool anyRight = false;
        for (const auto &c : candidates) {
            rects.append(c.first);
            anyRight = anyRight || c.second;
        }
        const QRectF at = placeLabel(rects, placed, bounds);
        placed.append(at);
        // placeLabel returns only a rectangle, so the side is found by moving each candidate into
        // the bounds again and taking the first that matches. The side decides which way the arrow
        // points, which has to be towards the candle.
        bool onRight = candidates.isEmpty() ? false : candidates.front().second;
        for (const auto &c : candidates) {
            if (clampRectInto(c.first, bounds) == at) {
                onRight = c.second;
                break;
            }
        }
        onRight = anyRight && onRight;
        out.labels.append(PlacedExtremeLabel{highest ? u"price-visible-high"_s : u"price-visible-low"_s, at,
                                             onRight ? u"← "_s + price : price + u" →"_s, onRight});
    };
    label(in.highest, true);
    label(in.lowest, false);
    return out;
}

} // namespace vantorel
