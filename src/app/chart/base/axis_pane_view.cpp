/*
 * Turns axis definitions into placed label boxes and paints them. convert asks each axis's
 * callback for labels, and addLabel places each one or drops it when it would collide. m_sides
 * runs parallel to m_data.labels and records the axis side of each label, so both must grow and be
 * cleared together. draw paints the labels directly or, when strips are cached, paints the left
 * and right sides through images and the others afresh.
 */
#include "chart/base/axis_pane_view.h"

#include <algorithm>

#include <QPainter>

#include "chart/base/axis_ticks.h"
#include "chart/base/chart_font.h"
#include "chart/base/text_metrics_cache.h"

namespace vantorel {
namespace {
// The least free space between two labels side by side.
constexpr double kLabelSpacing = 4.0;
} // namespace

AxisPaneView::AxisPaneView(int zOrder) : PaneView(PaneLayer::Base, zOrder) {}

void AxisPaneView::setAxes(std::vector<AxisDefinition> axes)
{
    m_axes = std::move(axes);
    // The strip key holds neither label texts nor callbacks, so an image made for the old axes
    // could match the new ones.
    m_strips.clear();
    update(UpdateKind::Options);
}

void AxisPaneView::setStripsCached(bool cached)
{
    m_cached = cached;
    update(UpdateKind::View);
}

const LabelRenderData &AxisPaneView::renderData(const PaneContext &context)
{
    prepare(context);
    return m_data;
}

std::optional<QRectF> AxisPaneView::itemRect(const QString &key) const
{
    // The answer comes from the last conversion; a label that was left out has no rectangle.
    for (const auto &label : m_data.labels) {
        if (label.key == key)
            return label.box;
    }
    return std::nullopt;
}

// Labels depend on the scales and pane size, so all the work is done in convert.
void AxisPaneView::rebuild(const PaneContext &, UpdateKind) {}

QRectF AxisPaneView::stripRect(const PaneContext &context, AxisSide side)
{
    const QRectF plot = context.plotRect;
    // A strip spans the full pane height, not the plot's, because labels are clamped to the pane
    // and may reach past the plot. Any side other than Right gets the left strip.
    if (side == AxisSide::Right)
        return QRectF(QPointF(plot.right(), 0), QPointF(context.paneSize.width(), context.paneSize.height()));
    return QRectF(QPointF(0, 0), QPointF(plot.left(), context.paneSize.height()));
}

// Returns false when the label is dropped, which tells convert not to count it as the previous
// one.
bool AxisPaneView::addLabel(const PaneContext &context, const AxisDefinition &axis, double value, const AxisLabel &shown,
                            const std::vector<AxisClearBand> &clear)
{
    LabelBox label;
    label.font = chartFont(shown.fontSize, shown.weight);
    const auto &laidOut = context.texts->get(label.font, shown.text);
    label.text = laidOut.text;
    label.textSize = laidOut.size;
    label.textColour = shown.colour.isValid() ? shown.colour : (context.theme ? context.theme->onSurfaceVariant : QColor(Qt::gray));
    label.fill = Qt::transparent;
    label.insetLeft = shown.inset;
    label.key = shown.key;
    label.rotated = axis.rotated;
    const QSizeF textBox(laidOut.size.width() + shown.inset, laidOut.size.height());
    // Width and height fall back to the text's size separately, so a callback can fix just one of
    // them.
    QSizeF size(shown.box.width() > 0 ? shown.box.width() : textBox.width(),
                shown.box.height() > 0 ? shown.box.height() : textBox.height());
    const QRectF plot = context.plotRect;
    switch (axis.side) {
    case AxisSide::Right:
    case AxisSide::Left: {
        // The labels at the ends stay whole inside the pane instead of half over its edge.
        const double top = std::clamp(context.yOf(value) - size.height() / 2, 0.0,
                                      std::max(0.0, context.paneSize.height() - size.height()));
        const bool right = axis.side == AxisSide::Right;
        label.alignment = (right ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
        label.box = QRectF(QPointF(right ? plot.right() + axis.gap : plot.left() - axis.gap - size.width(), top), size);
        for (const AxisClearBand &band : clear) {
            const double y = context.yOf(band.value);
            // The comparisons are strict, so a label may touch a band. A band at y 100 with extent
            // 20 covers 90 to 110: a label from 76 to 90 stays, one from 77 to 91 goes.
            if (label.box.top() < y + band.extent / 2 && label.box.bottom() > y - band.extent / 2)
                return false;
        }
        break;
    }
    case AxisSide::Bottom:
    case AxisSide::Top: {
        label.alignment = Qt::AlignCenter;
        // After a quarter turn a text of 40 by 12 takes up 12 by 40. The swap comes before the
        // placing, so centring and the collision test use the turned size.
        if (axis.rotated)
            size = size.transposed();
        const double top = axis.side == AxisSide::Bottom ? plot.bottom() + axis.gap : plot.top() - axis.gap - size.height();
        label.box = QRectF(QPointF(context.xOf(value) - size.width() / 2, top), size);
        break;
    }
    }
    // Labels of one axis never cover one another: one that would touch the label before it is
    // left out (a short pane, a narrow plot, a large text size).
    for (std::size_t i = m_data.labels.size(); i-- > 0;) {
        // Labels of all axes share one list, so the search runs back to the latest one on this
        // side and compares with that one alone.
        if (m_sides[i] != axis.side)
            continue;
        const bool across = axis.side == AxisSide::Bottom || axis.side == AxisSide::Top;
        // The earlier box is widened on both sides, so the gap holds whichever way the values run.
        // A box from 0 to 30 counts as -4 to 34, and a label starting at 33 is dropped.
        const QRectF before = m_data.labels[i].box.adjusted(across ? -kLabelSpacing : 0, 0,
                                                            across ? kLabelSpacing : 0, 0);
        if (before.intersects(label.box))
            return false;
        break;
    }
    m_data.labels.push_back(std::move(label));
    m_sides.push_back(axis.side);
    return true;
}

void AxisPaneView::convert(const PaneContext &context)
{
    // Everything is emptied before the first return, so a pane without a text cache shows no stale
    // labels.
    m_data = LabelRenderData{};
    m_sides.clear();
    m_clear.clear();
    if (!context.texts)
        return;
    for (const auto &axis : m_axes) {
        if (!axis.label)
            continue;
        const bool valueSide = axis.side == AxisSide::Left || axis.side == AxisSide::Right;
        AxisFacts facts;
        double visibleMin = 0.0;
        double visibleMax = 0.0;
        if (valueSide) {
            // An unusable scale skips only this axis; the others are still labelled.
            if (!context.value.isValid())
                continue;
            facts.min = visibleMin = context.value.bottom();
            facts.max = visibleMax = context.value.top();
            facts.axisPixels = context.plotRect.height();
        } else {
            if (!context.time.isValid())
                continue;
            // On a time axis the facts carry the scale's whole range, while the visible range
            // comes from the indices at pixel 0 and at the plot's width. On a value axis the two
            // are the same.
            facts.min = context.time.xMin();
            facts.max = context.time.xMax();
            facts.axisPixels = context.plotRect.width();
            visibleMin = context.time.toIndex(PixelX(0)).value;
            visibleMax = context.time.toIndex(PixelX(context.plotRect.width())).value;
        }
        // An automatic interval is taken from the visible range, so it follows the zoom.
        facts.interval = axis.interval.value_or(autoInterval(visibleMin, visibleMax, facts.axisPixels));
        const std::vector<AxisClearBand> clear = valueSide && axis.keepClear ? axis.keepClear()
                                                                             : std::vector<AxisClearBand>();
        // The bands of all value axes are also gathered here for the strip key in draw.
        m_clear.insert(m_clear.end(), clear.begin(), clear.end());
        for (const double v : labelValues(facts.min, facts.max, facts.interval, visibleMin, visibleMax)) {
            // previous moves on only when a label was placed: if 20 is dropped between 10 and 30,
            // the callback for 30 sees 10.
            if (auto label = axis.label(v, facts); label && addLabel(context, axis, v, *label, clear))
                facts.previous = v;
        }
    }
}

void AxisPaneView::draw(QPainter &painter, const PaneContext &context) const
{
    if (!m_cached) {
        m_renderer.draw(painter, m_data, context.dpr);
        return;
    }
    LabelRenderData rest;
    for (const AxisSide side : {AxisSide::Left, AxisSide::Right}) {
        LabelRenderData strip;
        const QRectF rect = stripRect(context, side);
        for (std::size_t i = 0; i < m_data.labels.size(); ++i) {
            if (m_sides[i] != side)
                continue;
            LabelBox label = m_data.labels[i];
            // The strip image has its origin at the strip's corner. With the plot ending at 300
            // and a gap of 8, a label at x 308 moves to 8.
            label.box.translate(-rect.topLeft());
            strip.labels.push_back(std::move(label));
        }
        // The key below reads the first label's font, so an empty strip must not get that far.
        if (strip.labels.empty() || rect.isEmpty())
            continue;
        std::vector<double> clear;
        // Bands decide which labels are left out, so they belong in the key, flattened to value
        // and extent pairs.
        for (const AxisClearBand &band : m_clear)
            clear.insert(clear.end(), {band.value, band.extent});
        // The first label's font stands for the whole strip. A callback whose result depends on
        // anything outside this key needs a new setAxes call to drop the old images.
        const AxisStripKey key{static_cast<int>(side), context.value.bottom(), context.value.top(), rect.size(),
                               strip.labels.front().font.key(), context.dpr,
                               context.theme ? context.theme->generation : 0, std::move(clear)};
        const QImage &image = m_strips.strip(key, [&](QPainter &p) { m_renderer.draw(p, strip, context.dpr); });
        // The strips lie beside the plot, so a clip left on the painter could cut them off.
        painter.setClipping(false);
        painter.drawImage(rect.topLeft(), image);
    }
    // Bottom and top labels follow the time scale, which the strip key does not contain, so they
    // are drawn each time.
    for (std::size_t i = 0; i < m_data.labels.size(); ++i) {
        if (m_sides[i] == AxisSide::Bottom || m_sides[i] == AxisSide::Top)
            rest.labels.push_back(m_data.labels[i]);
    }
    m_renderer.draw(painter, rest, context.dpr);
}

} // namespace vantorel
