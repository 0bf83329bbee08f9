/*
 * Lays out horizontal grid lines for a pane's current value range and plot, with an optional
 * separate line at zero. A new style only marks the view for update; the lines themselves are made
 * in convert, which draw and renderData then read.
 */
#include "chart/base/grid_pane_view.h"

#include "chart/base/axis_ticks.h"
#include "chart/base/chart_theme.h"

namespace vantorel {

GridPaneView::GridPaneView(int zOrder) : PaneView(PaneLayer::Base, zOrder) {}

void GridPaneView::setStyle(const GridStyle &style)
{
    m_style = style;
    update(UpdateKind::Options);
}

const RuleRenderData &GridPaneView::renderData(const PaneContext &context)
{
    prepare(context);
    return m_data;
}

// Nothing is kept per item, since every line depends on the range and plot that convert reads.
void GridPaneView::rebuild(const PaneContext &, UpdateKind) {}

void GridPaneView::convert(const PaneContext &context)
{
    m_data = RuleRenderData{};
    m_data.antialias = false;
    m_data.clip = context.plotRect;
    // The data was emptied above, so an invalid range shows no grid rather than the last one.
    if (!context.value.isValid())
        return;
    const double bottom = context.value.bottom();
    const double top = context.value.top();
    const double interval = m_style.interval.value_or(autoInterval(bottom, top, context.plotRect.height()));
    const QColor base = m_style.colour.value_or(context.theme ? context.theme->outlineVariant : QColor(Qt::gray));
    // The opacity scales the colour's own alpha: 0.5 at opacity 0.3 gives 0.15.
    const QColor colour = withOpacity(base, base.alphaF() * m_style.opacity);
    const QRectF plot = context.plotRect;
    for (const double v : gridValues(bottom, top, interval)) {
        if (m_style.zeroColour && v == 0.0)
            continue;
        const double y = context.yOf(v);
        m_data.lines.push_back(RuleLine{QLineF(plot.left(), y, plot.right(), y), colour, m_style.width, {}});
    }
    // Tested against the range, not the grid values, and added last so that it paints over them.
    if (m_style.zeroColour && bottom <= 0.0 && top >= 0.0) {
        const double y = context.yOf(0.0);
        m_data.lines.push_back(RuleLine{QLineF(plot.left(), y, plot.right(), y), *m_style.zeroColour, m_style.zeroWidth, {}});
    }
}

void GridPaneView::draw(QPainter &painter, const PaneContext &context) const
{
    m_renderer.draw(painter, m_data, context.dpr);
}

} // namespace vantorel
