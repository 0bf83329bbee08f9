/*
 * Draws the support and resistance bands, the swing markers, and the chips and price labels over
 * the price pane's plot. The setters store their input and ask for an update only when it differs.
 * The convert step then turns the stored values into rectangles for the current view, and draw
 * paints them without changing them. These rectangles count from the plot's top left corner, so
 * draw shifts the painter and itemRect shifts its result. The zones keep no rectangles: draw
 * derives their bands from the stored frame.
 */
#include "chart/price_overlays_view.h"

#include <algorithm>
#include <cmath>

#include <QPainter>

#include "alerts/price_text.h"
#include "chart/base/chart_font.h"
#include "chart/base/chart_theme.h"
#include "chart/base/text_metrics_cache.h"

using namespace Qt::StringLiterals;

namespace vantorel {
PriceOverlaysView::PriceOverlaysView(int zOrder) : PaneView(PaneLayer::Base, zOrder) {}

void PriceOverlaysView::setStyle(const Style &style)
{
    if (style == m_style)
        return;
    m_style = style;
    update(UpdateKind::Options);
}

void PriceOverlaysView::setZones(std::optional<QList<SupportResistanceZone>> zones)
{
    if (zones == m_zones)
        return;
    m_zones = std::move(zones);
    update(UpdateKind::Data);
}

void PriceOverlaysView::setSwings(bool shown, std::optional<SwingPoint> high, std::optional<SwingPoint> low)
{
    if (shown == m_swingsShown && high == m_swingHigh && low == m_swingLow)
        return;
    m_swingsShown = shown;
    m_swingHigh = high;
    m_swingLow = low;
    update(UpdateKind::Data);
}

// Two empty values are equal, and the candles are compared only once both are known to hold one.
void PriceOverlaysView::setExtremes(std::optional<ExtremeCandle> highest, std::optional<ExtremeCandle> lowest)
{
    const auto same = [](const std::optional<ExtremeCandle> &a, const std::optional<ExtremeCandle> &b) {
        return a.has_value() == b.has_value() && (!a || (a->index == b->index && a->price == b->price));
    };
    if (same(highest, m_highest) && same(lowest, m_lowest))
        return;
    m_highest = highest;
    m_lowest = lowest;
    update(UpdateKind::Data);
}

void PriceOverlaysView::setTdLabels(TdLabelInputs inputs)
{
    // The count lists are compared by pointer, so a new list with equal counts still triggers an
    // update.
    if (inputs == m_td)
        return;
    m_td = std::move(inputs);
    update(UpdateKind::Data);
}

void PriceOverlaysView::setExtraObstacles(QList<ObstacleMark> marks)
{
    const auto same = [](const ObstacleMark &a, const ObstacleMark &b) {
        return a.index == b.index && a.price == b.price && a.dx == b.dx && a.dy == b.dy && a.width == b.width &&
               a.height == b.height;
    };
    // Lists of different length compare as different, so a mark added or removed is noticed too.
    if (std::equal(marks.begin(), marks.end(), m_extraObstacles.begin(), m_extraObstacles.end(), same))
        return;
    m_extraObstacles = std::move(marks);
    update(UpdateKind::Data);
}

// Answers from the last convert, in the coordinates of the pane's plot rectangle, so a value just
// set shows up only after the next one. Zones have no single rectangle and report the whole plot.
// An unknown key, or an item that was not placed, gives none.
std::optional<QRectF> PriceOverlaysView::itemRect(const QString &key) const
{
    const QPointF origin = m_plot.topLeft();
    if (key == u"price-sr-zones" && m_zones && !m_zones->isEmpty())
        return m_plot;
    if (key == u"price-swing-markers" && !m_markers.isEmpty()) {
        QRectF all;
        for (const auto &[rect, marker] : m_markers)
            all = all.united(rect.translated(origin));
        // A band can reach past the plot's edges, for example above the top for a high near it, so
        // the union is cut to what can be seen.
        return all.intersected(m_plot);
    }
    for (const PlacedChip &chip : m_chips.chips) {
        if (chip.key == key)
            return chip.rect.translated(origin);
    }
    for (const PlacedExtremeLabel &label : m_chips.labels) {
        if (label.key == key)
            return label.rect.translated(origin);
    }
    return std::nullopt;
}

// Nothing to prepare from the data alone: the rectangles depend on the view and are made in
// convert.
void PriceOverlaysView::rebuild(const PaneContext &, UpdateKind) {}

// The time range is the one before zoom and shift, which the frame applies itself. With a range of
// 0 to 100, a width of 400, a zoom of 2 and a shift of -100, index 50 lands at x = 300.
OverlayFrame PriceOverlaysView::frameOf(const PaneContext &context) const
{
    OverlayFrame f;
    f.minX = context.time.xMin();
    f.maxX = context.time.xMax();
    f.bottom = context.value.bottom();
    f.top = context.value.top();
    f.scale = context.time.zoom();
    f.tx = context.time.tx();
    f.plot = context.plotRect.size();
    return f;
}

void PriceOverlaysView::convert(const PaneContext &context)
{
    m_plot = context.plotRect;
    m_frame = frameOf(context);
    // Cleared before the early return, so that an invalid frame leaves no rectangles from an
    // earlier view behind.
    m_markers.clear();
    m_chips = {};
    if (!m_frame.valid() || !context.texts)
        return;
    QList<SwingMarker> markers;
    // The high comes first and so has first choice of place. It takes the falling colour and the
    // low the rising one.
    if (m_swingsShown && m_swingHigh)
        markers.append(SwingMarker{*m_swingHigh, m_style.falling, m_style.swingHighLabel, true});
    if (m_swingsShown && m_swingLow)
        markers.append(SwingMarker{*m_swingLow, m_style.rising, m_style.swingLowLabel, false});
    for (const SwingMarker &marker : markers) {
        // The layout calls the same function with the same frame, so the chips line up with the
        // bands kept here for drawing.
        if (const auto rect = swingMarkerRect(marker.point, marker.isHigh, m_frame))
            m_markers.append({*rect, marker});
    }

    OverlayChipsInputs in;
    in.frame = m_frame;
    in.markers = markers;
    in.highest = m_highest;
    in.lowest = m_lowest;
    in.chipFontSize = m_style.chipFontSize;
    TextMetricsCache &texts = *context.texts;
    // Both fonts have to match the ones draw uses, otherwise the measured boxes do not fit the
    // text.
    const QFont chipFont = chartFont(m_style.chipFontSize, 700);
    const QFont labelFont = chartFont(m_style.labelFontSize, 500);
    // These functions refer to local variables, so the inputs must not be kept beyond this call.
    in.chipTextSize = [&](const QString &text) { return texts.size(chipFont, text); };
    in.labelTextSize = [&](const QString &text) { return texts.size(labelFont, text); };
    in.priceText = [](double price) { return formatPrice(price); };
    // If any of the four inputs is missing, the TD labels are not avoided at all.
    if (m_td.buyCounts && m_td.sellCounts && m_td.highs && m_td.lows) {
        // Only the counts over the visible candles can be in the way.
        for (const TdLabelBox &box :
             buildTdMarks(*m_td.buyCounts, *m_td.sellCounts, *m_td.highs, *m_td.lows, m_td.showAll, context.visible.first,
                          context.visible.last, m_td.captionFontSize, context.value.top(), context.value.bottom()))
            in.obstacles.append(box);
    }
    // Both ends of the visible range count as visible.
    for (const ObstacleMark &mark : m_extraObstacles) {
        if (mark.index >= context.visible.first && mark.index <= context.visible.last)
            in.obstacles.append(mark);
    }
    m_chips = layoutOverlayChips(in);
}

void PriceOverlaysView::draw(QPainter &painter, const PaneContext &context) const
{
    // The same condition as in convert: without a valid frame or text cache nothing was laid out.
    if (!m_frame.valid() || !context.texts)
        return;
    painter.save();
    // The clip is set before the shift because m_plot is still in the painter's original
    // coordinates. After the shift, 0, 0 is the plot's top left corner.
    painter.setClipRect(m_plot);
    painter.translate(m_plot.topLeft());
    const double w = m_frame.plot.width();
    const double h = m_frame.plot.height();

    // Painted first, so that the markers, chips and labels lie on top of the bands.
    if (m_zones) {
        const QFont font = chartFont(m_style.labelFontSize, 600);
        for (const SupportResistanceZone &zone : *m_zones) {
            const double yLow = m_frame.yOf(zone.low);
            const double yHigh = m_frame.yOf(zone.high);
            // Pixels grow downwards, so the low price has the larger y. A zone is skipped only
            // when it lies wholly above or below the plot: one from -20 to 15 is still painted and
            // clipped.
            if (yLow < 0 || yHigh > h)
                continue;
            const QColor c = zone.isResistance ? m_style.falling : m_style.rising;
            // Without smoothing the horizontal edges stay sharp. It is switched on again for the
            // markers and the rounded chips.
            painter.setRenderHint(QPainter::Antialiasing, false);
            painter.fillRect(QRectF(0, yHigh, w, yLow - yHigh), withOpacity(c, zoneFillOpacity(zone.touches)));
            painter.setPen(QPen(withOpacity(c, 0.55), 1));
            painter.drawLine(QPointF(0, yHigh), QPointF(w, yHigh));
            painter.drawLine(QPointF(0, yLow), QPointF(w, yLow));
            const QString label = (zone.isResistance ? u"R"_s : u"S"_s) + QString::number(zone.rank);
            const auto &text = context.texts->get(font, label);
            const double labelHeight = text.size.height();
            // The label is centred in the band but kept inside the plot: with h = 300, a label 14
            // high and the band's middle at 5, the top moves from -2 to 0. The separate case for a
            // label taller than the plot is needed because std::clamp requires its lower limit not
            // to exceed the upper one.
            const double top = labelHeight > h ? 0.0
                                               : std::clamp((yHigh + yLow) / 2 - labelHeight / 2, 0.0, h - labelHeight);
            painter.setPen(c);
            painter.setFont(font);
            painter.drawStaticText(QPointF(4, top), text.text);
        }
    }

    painter.setRenderHint(QPainter::Antialiasing, true);
    for (const auto &[rect, marker] : m_markers) {
        painter.setPen(QPen(withOpacity(marker.colour, 0.7), 1));
        painter.setBrush(withOpacity(marker.colour, 0.28));
        painter.drawRect(rect);
    }

    const QFont chipFont = chartFont(m_style.chipFontSize, 700);
    for (const PlacedChip &chip : m_chips.chips) {
        const double radius = 0.35 * m_style.chipFontSize;
        painter.setPen(QPen(withOpacity(chip.colour, 0.7), 1));
        // The nearly opaque fill keeps the text readable over whatever lies beneath.
        painter.setBrush(withOpacity(m_style.surface, 0.92));
        painter.drawRoundedRect(chip.rect, radius, radius);
        painter.setPen(chip.colour);
        painter.setFont(chipFont);
        painter.drawText(chip.rect, Qt::AlignCenter | Qt::TextSingleLine, chip.text);
    }
    const QFont labelFont = chartFont(m_style.labelFontSize, 500);
    for (const PlacedExtremeLabel &label : m_chips.labels) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(m_style.surface, 0.9));
        painter.drawRect(label.rect);
        // A fresh copy for each label, so that shrinking one does not affect the next.
        QFont font = labelFont;
        // A label wider than its place is scaled down to fit.
        const double natural = context.texts->size(labelFont, label.text).width();
        // At size 10, a text 80 wide in a place 60 wide gives 7.5, rounded down to 7 so that it
        // does not come out too wide. The lower limit of 1 is there because a pixel size has to be
        // positive.
        if (natural > label.rect.width() && natural > 0)
            font.setPixelSize(std::max(1, static_cast<int>(std::floor(m_style.labelFontSize * label.rect.width() / natural))));
        painter.setFont(font);
        painter.setPen(m_style.onSurface);
        painter.drawText(label.rect, Qt::AlignCenter | Qt::TextSingleLine, label.text);
    }
    // Undoes the clip, the shift and the render hints; there must be no return between the save
    // and this line.
    painter.restore();
}

} // namespace vantorel
