/*
 * Draws the setups in stages, so that costly steps run apart from painting. setInput stores the
 * data and asks for a Data update, rebuild turns it into items in candle indices and prices,
 * convert maps those to pixels for the current context, and draw only paints what convert left.
 * Each stage reads the members filled by the one before, so the order must hold. The non-const
 * accessors call prepare before they hand out a reference to the pixel data.
 */
#include "chart/indicators/smc/smc_overlay_view.h"

#include <QPainter>

#include "chart/base/chart_theme.h"
#include "chart/base/rule_renderer.h"
#include "chart/base/rect_renderer.h"
#include "chart/base/rules_pane_view.h"
#include "chart/base/text_metrics_cache.h"

using namespace Qt::StringLiterals;

namespace vantorel {

SmcOverlayView::SmcOverlayView(int zOrder) : PaneView(PaneLayer::Base, zOrder) {}

void SmcOverlayView::setInput(Input input)
{
    // Equal input causes no update, so a caller can pass its full input on every build.
    if (input == m_input)
        return;
    m_input = std::move(input);
    update(UpdateKind::Data);
}

const RectRenderData &SmcOverlayView::fills(const PaneContext &context)
{
    prepare(context);
    return m_fills;
}

const RuleRenderData &SmcOverlayView::lines(const PaneContext &context)
{
    prepare(context);
    return m_lines;
}

const std::vector<SmcOverlayView::PlacedLabel> &SmcOverlayView::labels(const PaneContext &context)
{
    prepare(context);
    return m_labels;
}

// Being const, this prepares nothing and answers from the last conversion. It returns the whole
// plot rather than the bounds of the setups. Edges need no test of their own, as they are added
// only together with a fill.
std::optional<QRectF> SmcOverlayView::itemRect(const QString &key) const
{
    if (key != u"price-smc-overlay"_s || (m_fills.rects.empty() && m_lines.lines.empty() && m_labels.empty()))
        return std::nullopt;
    return m_fills.clip;
}

// Both lists are rebuilt whatever the update kind. The context is not used, so the items hold for
// any scroll position or scale.
void SmcOverlayView::rebuild(const PaneContext &, UpdateKind)
{
    m_items = buildSmcLinesAndBoxes(m_input.style, m_input.openTimes, m_input.setups);
    m_labelItems = buildSmcLabels(m_input.style, m_input.texts, m_input.openTimes, m_input.setups);
}

void SmcOverlayView::convert(const PaneContext &context)
{
    const QRectF plot = context.plotRect;
    // Everything is emptied before the scales are checked, so that an invalid scale leaves nothing
    // to paint instead of the previous frame's pixels.
    m_fills = RectRenderData{};
    m_fills.clip = plot;
    m_edges = RuleRenderData{};
    m_edges.clip = plot;
    m_lines = RuleRenderData{};
    m_lines.clip = plot;
    m_labels.clear();
    if (!context.value.isValid() || !context.time.isValid())
        return;
    // One candle of margin keeps items that reach just into view: with 50 to 100 visible, a box
    // ending at 49.5 is still converted.
    const double visibleFrom = context.visible.first - 1.0;
    const double visibleTo = context.visible.last + 1.0;
    for (const SmcBox &box : m_items.boxes) {
        if (box.toX < visibleFrom || box.fromX > visibleTo)
            continue;
        const double x0 = context.xOf(box.fromX);
        const double x1 = context.xOf(box.toX);
        const double yTop = context.yOf(box.high);
        const double yBottom = context.yOf(box.low);
        // The fill is much fainter than its edges, so what lies under it stays readable.
        m_fills.rects.push_back(RectItem{QRectF(QPointF(x0, yTop), QPointF(x1, yBottom)), withOpacity(box.colour, 0.12), {}});
        const QColor edge = withOpacity(box.colour, 0.5);
        appendRuleLine(m_edges.lines, QLineF(x0, yBottom, x1, yBottom), edge, 0.6, std::nullopt, plot);
        appendRuleLine(m_edges.lines, QLineF(x0, yTop, x1, yTop), edge, 0.6, std::nullopt, plot);
    }
    for (const SmcLine &line : m_items.lines) {
        if (line.toX < visibleFrom || line.fromX > visibleTo)
            continue;
        const double y = context.yOf(line.price);
        const std::optional<DashPattern> dash =
            line.dash ? std::optional(DashPattern{line.dash->first, line.dash->second}) : std::nullopt;
        appendRuleLine(m_lines.lines, QLineF(context.xOf(line.fromX), y, context.xOf(line.toX), y), line.colour,
                       m_input.lineWidth, dash, plot);
    }
    // Labels must be measured, so without a text cache the boxes and lines remain and the labels
    // are left out.
    if (!context.texts)
        return;
    for (const SmcLabel &label : m_labelItems) {
        // The test uses the label's anchor, not its text box, so a label goes once its point is
        // more than a candle outside the view.
        if (label.x < visibleFrom || label.x > visibleTo)
            continue;
        PlacedLabel placed;
        placed.painter = OverlayMarkDotPainter{label.boxed, label.text, label.colour, m_input.fontSize,
                                               m_input.style.labelBackground, label.placement};
        placed.at = QPointF(context.xOf(label.x), context.yOf(label.y));
        placed.box = placed.painter.boxAt(placed.at, *context.texts);
        m_labels.push_back(std::move(placed));
    }
}

void SmcOverlayView::draw(QPainter &painter, const PaneContext &context) const
{
    painter.save();
    RectRenderer().draw(painter, m_fills, context.dpr);
    RuleRenderer().draw(painter, m_edges, context.dpr);
    RuleRenderer().draw(painter, m_lines, context.dpr);
    // The fills and lines were given the plot rectangle during conversion; the labels were not, so
    // the painter clips them here. restore then removes that clip for whatever is painted next.
    painter.setClipRect(context.plotRect);
    if (context.texts) {
        for (const PlacedLabel &label : m_labels)
            label.painter.paint(painter, label.at, *context.texts);
    }
    painter.restore();
}

} // namespace vantorel
