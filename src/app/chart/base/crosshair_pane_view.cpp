/*
 * Turns the shared crosshair state into the lines, labels and marks of one pane and paints them.
 * The work is in convert, which takes a snapshot of the model, lays everything out from that and
 * the pane context, and leaves the result in members. The data accessors call prepare before
 * handing these out, while draw and itemRect are const and use what the last convert left.
 * Staleness is found by comparing the snapshot with the model, so this code connects to none of
 * its signals.
 */
#include "chart/base/crosshair_pane_view.h"

#include <algorithm>
#include <cmath>

#include "chart/base/chart_theme.h"
#include "chart/base/rules_pane_view.h"

namespace vantorel {

namespace {

constexpr double kLineOpacity = 0.7;

QColor orTheme(const QColor &colour, const QColor &fallback)
{
    return colour.isValid() ? colour : fallback;
}

} // namespace

CrosshairPaneView::CrosshairPaneView(const CrosshairModel &crosshair, QString paneId, int zOrder)
    : PaneView(PaneLayer::Overlay, zOrder), m_crosshair(crosshair), m_paneId(std::move(paneId))
{
}

void CrosshairPaneView::setStyle(const CrosshairStyle &style)
{
    m_style = style;
    update(UpdateKind::Options);
}

void CrosshairPaneView::setTouchedSpot(std::optional<QPointF> spot)
{
    if (m_touchedSpot == spot)
        return;
    m_touchedSpot = spot;
    update(UpdateKind::View);
}

const RuleRenderData &CrosshairPaneView::lineData(const PaneContext &context)
{
    prepare(context);
    return m_lines;
}

const LabelRenderData &CrosshairPaneView::labelData(const PaneContext &context)
{
    prepare(context);
    return m_labels;
}

const MarkRenderData &CrosshairPaneView::markData(const PaneContext &context)
{
    prepare(context);
    return m_marks;
}

// Looks among the rectangles of the last convert without preparing first; an absent key gives
// nullopt, and for a duplicate the first one added wins.
std::optional<QRectF> CrosshairPaneView::itemRect(const QString &key) const
{
    for (const auto &[k, rect] : m_keyed) {
        if (k == key)
            return rect;
    }
    return std::nullopt;
}

CrosshairPaneView::Seen CrosshairPaneView::current() const
{
    return Seen{m_crosshair.selectedIndex(), m_crosshair.pointer(), m_crosshair.timeTag()};
}

bool CrosshairPaneView::isStale() const
{
    return current() != m_seen;
}

// Empty because everything drawn here depends on the context and the crosshair, and is laid out
// anew in convert.
void CrosshairPaneView::rebuild(const PaneContext &, UpdateKind) {}

// The box must be final by now: its rectangle is copied for itemRect before the label is moved
// away.
void CrosshairPaneView::addLabel(LabelBox label)
{
    if (!label.key.isEmpty())
        m_keyed.emplace_back(label.key, label.box);
    m_labels.labels.push_back(std::move(label));
}

void CrosshairPaneView::convert(const PaneContext &context)
{
    // Everything below reads this snapshot, so isStale compares the model with exactly what was
    // laid out.
    m_seen = current();
    const QRectF plot = context.plotRect;
    m_lines = RuleRenderData{{}, true, plot};
    m_labels = LabelRenderData{{}, QRectF(QPointF(0, 0), context.paneSize)};
    m_marks = MarkRenderData{{}, plot};
    m_keyed.clear();
    const ChartTheme theme = context.theme ? *context.theme : ChartTheme{};
    const auto styled = [&](LabelStyle style) {
        style.colour = orTheme(style.colour, theme.onPrimary);
        style.fill = style.fill.isValid() ? style.fill : theme.primary;
        return style;
    };
    const QColor lineColour = withOpacity(theme.onSurfaceVariant, kLineOpacity);

    // The selection is an index the model doesn't check against the data: 120 with a count of 100
    // draws no guide.
    if (m_style.guide && m_seen.selected && *m_seen.selected >= 0 && *m_seen.selected < context.count) {
        const double x = context.xOf(*m_seen.selected);
        if (x >= plot.left() && x <= plot.right()) {
            appendRuleLine(m_lines.lines, QLineF(x, plot.top(), x, plot.bottom()), orTheme(m_style.guideColour, lineColour), 1.0,
                           m_style.guideDash, plot, m_style.guideKey);
            const QString text = m_style.guideLabel ? m_style.guideLabel(*m_seen.selected) : QString();
            if (!text.isEmpty() && context.texts) {
                LabelBox label = makeLabel(*context.texts, text, styled(m_style.guideLabelStyle));
                label.box.moveTo(x - label.box.width() / 2, plot.bottom() - label.box.height());
                addLabel(std::move(label));
            }
        }
    }
    if (m_seen.pointer && m_seen.pointer->paneId == m_paneId) {
        const double y = m_seen.pointer->y;
        if (m_style.pointerLine && y >= plot.top() && y <= plot.bottom()) {
            // Starts at the pane's left edge, not the plot's, so the clip rectangle is widened to
            // 0 as well.
            appendRuleLine(m_lines.lines, QLineF(0, y, plot.right(), y), orTheme(m_style.pointerColour, lineColour), 1.0,
                           m_style.pointerDash, QRectF(QPointF(0, plot.top()), plot.bottomRight()), m_style.pointerLineKey);
            if (!m_style.pointerLineKey.isEmpty())
                m_keyed.emplace_back(m_style.pointerLineKey, QRectF(0, y - 0.5, plot.right(), 1.0));
        }
        // Read afresh from the scale, so the tag follows a changed scale under a resting pointer.
        // The scale counts from the plot's top: y 120 with the top at 20 asks for 100.
        const double value = context.value.isValid()
            ? context.value.toValue(PixelY(y - plot.top())).value
            : m_seen.pointer->value;
        const QString text = m_style.pointerTag ? m_style.pointerTag(value) : QString();
        if (!text.isEmpty() && context.texts) {
            LabelBox label = makeLabel(*context.texts, text, styled(m_style.tagStyle), m_style.pointerTagKey);
            const QSizeF size = tagBoxSize(m_style.tagSize, label);
            // Keeps the tag inside the pane: height 200, tag 20 and y 195 give 185, held to 180.
            // The inner max keeps the upper bound from going below 0 for a tag taller than the
            // pane, as std::clamp needs ordered bounds.
            const double top = std::clamp(y - size.height() / 2, 0.0, std::max(0.0, context.paneSize.height() - size.height()));
            label.box = QRectF(QPointF(context.paneSize.width() - size.width(), top), size);
            addLabel(std::move(label));
        }
    }
    if (m_style.timeTag && m_seen.timeTag && context.texts) {
        const double room = std::max(0.0, plot.right());
        const double w = std::min(room, m_style.timeTagMaxWidth);
        const double left = std::clamp(m_seen.timeTag->x - w / 2, 0.0, std::max(0.0, room - w));
        QString text = m_seen.timeTag->text;
        if (m_style.timeTagText && context.time.isValid() && context.count > 0) {
            const double at = context.time.toIndex(PixelX(m_seen.timeTag->x - plot.left())).value;
            // Rounds to the nearest candle and holds it in range: 99.6 of 100 candles rounds to
            // 100 and becomes 99. The count check above keeps the upper bound from being -1.
            text = m_style.timeTagText(static_cast<int>(std::clamp<long>(std::lround(at), 0, context.count - 1)));
        }
        LabelBox label = makeLabel(*context.texts, text, styled(m_style.timeTagStyle), m_style.timeTagKey);
        label.box = QRectF(left, context.paneSize.height() - m_style.timeTagHeight, w, m_style.timeTagHeight);
        addLabel(std::move(label));
    }
    if (m_style.touchedMark && m_touchedSpot)
        m_marks.marks.push_back(MarkItem{*m_touchedSpot, *m_style.touchedMark, {}});
}

void CrosshairPaneView::draw(QPainter &painter, const PaneContext &context) const
{
    // Painted from back to front, so labels cover the lines and marks they overlap.
    m_ruleRenderer.draw(painter, m_lines, context.dpr);
    m_markRenderer.draw(painter, m_marks, context.dpr, *context.texts);
    m_labelRenderer.draw(painter, m_labels, context.dpr);
}

} // namespace vantorel
