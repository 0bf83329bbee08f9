/*
 * Builds at most one label per conversion from the current tooltip, fills in theme colours and
 * places the box by its anchor. Drawing and the key lookup both use that label.
 */
#include "chart/base/tooltip_pane_view.h"

#include "chart/base/anchored_box_layout.h"
#include "chart/base/chart_theme.h"

namespace vantorel {

TooltipPaneView::TooltipPaneView(int zOrder) : PaneView(PaneLayer::Overlay, zOrder) {}

void TooltipPaneView::setTooltip(std::optional<Tooltip> tooltip)
{
    m_tooltip = std::move(tooltip);
    update(UpdateKind::View);
}

const LabelRenderData &TooltipPaneView::renderData(const PaneContext &context)
{
    prepare(context);
    return m_data;
}

std::optional<QRectF> TooltipPaneView::itemRect(const QString &key) const
{
    if (!m_data.labels.empty() && m_data.labels.front().key == key)
        return m_data.labels.front().box;
    return std::nullopt;
}

// Nothing is derived ahead of the frame; the label depends on the pane's size, texts and theme, so
// convert does all the work.
void TooltipPaneView::rebuild(const PaneContext &, UpdateKind) {}

void TooltipPaneView::convert(const PaneContext &context)
{
    // Starts without labels, so a removed or empty tooltip leaves nothing to draw or find.
    m_data = LabelRenderData{{}, QRectF(QPointF(0, 0), context.paneSize)};
    if (!m_tooltip || m_tooltip->text.isEmpty() || !context.texts)
        return;
    // Works on a copy, so colours left invalid stay so in the tooltip and follow a later theme.
    LabelStyle style = m_tooltip->style;
    if (context.theme) {
        if (!style.colour.isValid())
            style.colour = context.theme->onSurface;
        if (!style.fill.isValid())
            style.fill = context.theme->surfaceContainerHighest;
    }
    LabelBox label = makeLabel(*context.texts, m_tooltip->text, style, m_tooltip->key);
    // The label is built first because its position depends on the measured box size.
    label.box.moveTopLeft(anchoredBoxPosition(context.paneSize, label.box.size(), m_tooltip->anchor));
    m_data.labels.push_back(std::move(label));
}

void TooltipPaneView::draw(QPainter &painter, const PaneContext &context) const
{
    m_renderer.draw(painter, m_data, context.dpr);
}

} // namespace vantorel
