/*
 * Turns groups of coloured parts into stacked rectangles for the bar renderer. The rebuild step
 * gives each part a colour index, and the convert step places the bars with the frame's scales and
 * keeps one enclosing rectangle per group. Touch and key lookups read those rectangles, so they
 * answer for the last converted frame, not for groups set since.
 */
#include "chart/base/stacked_bar_pane_view.h"

#include <algorithm>

#include "chart/base/series_buffer.h"

namespace vantorel {

StackedBarPaneView::StackedBarPaneView(int zOrder) : PaneView(PaneLayer::Base, zOrder) {}

void StackedBarPaneView::setGroups(std::vector<StackedGroup> groups)
{
    m_groups = std::move(groups);
    update(UpdateKind::Data);
}

void StackedBarPaneView::setLayout(Layout layout, double barWidth)
{
    m_layout = layout;
    m_width = barWidth;
    update(UpdateKind::View);
}

const BarRenderData &StackedBarPaneView::renderData(const PaneContext &context)
{
    prepare(context);
    return m_data;
}

std::optional<int> StackedBarPaneView::groupAt(QPointF pos) const
{
    for (int i = 0; i < static_cast<int>(m_groupRects.size()); ++i) {
        const QRectF &r = m_groupRects[static_cast<std::size_t>(i)];
        // An off-screen group's null rectangle must be skipped first: widened by 4 px it would
        // become an 8 px square around the origin and could be hit. Where touch areas overlap, the
        // lower index wins.
        if (!r.isNull() && r.adjusted(-kTouchAllowance, -kTouchAllowance, kTouchAllowance, kTouchAllowance).contains(pos))
            return i;
    }
    return std::nullopt;
}

std::optional<QRectF> StackedBarPaneView::itemRect(const QString &key) const
{
    // Stops at the shorter list, because new groups can be set before their rectangles are worked
    // out. With duplicate keys the first one on screen is returned.
    for (std::size_t i = 0; i < m_groups.size() && i < m_groupRects.size(); ++i) {
        if (m_groups[i].key == key && !m_groupRects[i].isNull())
            return m_groupRects[i];
    }
    return std::nullopt;
}

void StackedBarPaneView::rebuild(const PaneContext &, UpdateKind)
{
    m_data.groups.clear();
    m_partGroups.clear();
    for (const auto &group : m_groups) {
        // Adds a list even for a group without parts, so the outer index stays the group index
        // that convert uses unchecked.
        auto &indices = m_partGroups.emplace_back();
        for (const auto &part : group.parts) {
            auto found = std::find(m_data.groups.begin(), m_data.groups.end(), part.colour);
            if (found == m_data.groups.end())
                found = m_data.groups.insert(m_data.groups.end(), part.colour);
            // Colours are numbered in order of first use across all groups: red, green, red gives
            // 0, 1, 0.
            indices.push_back(static_cast<int>(found - m_data.groups.begin()));
        }
    }
}

double StackedBarPaneView::centreOf(const PaneContext &context, int i) const
{
    if (m_layout == Layout::ByIndex)
        return context.xOf(i);
    const double w = context.plotRect.width();
    const int n = static_cast<int>(m_groups.size());
    // Insets the centres by half a bar: with a plot 100 wide, bars 8 wide and three groups they
    // are 4, 50 and 96. A single group sits in the middle, which also avoids dividing by zero.
    // Zoom moves the centres but does not widen the bars.
    const double content = n > 1 ? m_width / 2 + i * (w - m_width) / (n - 1) : w / 2;
    return context.plotRect.left() + content * context.time.zoom() + context.time.tx();
}

void StackedBarPaneView::convert(const PaneContext &context)
{
    m_data.bars.clear();
    m_data.clip = context.plotRect;
    // Reset before the early return, so an invalid value scale leaves no old rectangle to hit.
    m_groupRects.assign(m_groups.size(), QRectF());
    if (!context.value.isValid())
        return;
    const QRectF plot = context.plotRect;
    for (int i = 0; i < static_cast<int>(m_groups.size()); ++i) {
        const double x = centreOf(context, i);
        if (x + m_width / 2 < plot.left() || x - m_width / 2 > plot.right())
            continue;
        double up = 0.0;
        double down = 0.0;
        QRectF whole;
        const auto &parts = m_groups[static_cast<std::size_t>(i)].parts;
        for (std::size_t p = 0; p < parts.size(); ++p) {
            const double v = parts[p].value;
            if (isGap(v) || v == 0.0)
                continue;
            // Positive and negative parts stack apart from 0: values 3, -2, 4 cover 0 to 3, 0 to
            // -2 and 3 to 7.
            double &from = v > 0 ? up : down;
            const double a = context.yOf(from);
            from += v;
            const double b = context.yOf(from);
            const QRectF rect(QPointF(x - m_width / 2, std::min(a, b)), QPointF(x + m_width / 2, std::max(a, b)));
            // Skipped parts still count in p, which keeps it in step with the colour indices from
            // rebuild.
            m_data.bars.push_back(BarItem{rect, m_partGroups[static_cast<std::size_t>(i)][p], {}});
            whole = whole.isNull() ? rect : whole.united(rect);
        }
        m_groupRects[static_cast<std::size_t>(i)] = whole;
    }
}

void StackedBarPaneView::draw(QPainter &painter, const PaneContext &context) const
{
    m_renderer.draw(painter, m_data, context.dpr);
}

} // namespace vantorel
