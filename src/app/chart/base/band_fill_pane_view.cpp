/*
 * Turns two value buffers into filled polygons, one for each unbroken run of indices. The setters
 * store their input and request an update, convert builds the polygons for the visible range, and
 * draw passes them to the renderer. Nothing is precomputed from the series, so rebuild has no
 * work.
 */
#include "chart/base/band_fill_pane_view.h"

#include <algorithm>

namespace vantorel {

BandFillPaneView::BandFillPaneView(int zOrder) : PaneView(PaneLayer::Base, zOrder) {}

void BandFillPaneView::setSeries(SeriesBuffer upper, SeriesBuffer lower, int start)
{
    m_a = std::move(upper);
    m_b = std::move(lower);
    m_start = start;
    update(UpdateKind::Data);
}

void BandFillPaneView::setColour(const QColor &colour)
{
    m_colour = colour;
    update(UpdateKind::Options);
}

void BandFillPaneView::setEdgesUnderLines(bool under)
{
    m_edgesUnderLines = under;
    update(UpdateKind::Options);
}

const AreaRenderData &BandFillPaneView::renderData(const PaneContext &context)
{
    prepare(context);
    return m_data;
}

void BandFillPaneView::rebuild(const PaneContext &, UpdateKind) {}

void BandFillPaneView::convert(const PaneContext &context)
{
    m_data.areas.clear();
    if (!m_a || !m_b || m_start < 0 || !context.value.isValid())
        return;
    const int size = static_cast<int>(std::min(m_a->size(), m_b->size()));
    // Both buffers are read at the same index, so the shorter one sets the end of the range.
    const int first = std::max({context.visible.first, m_start, 0});
    const int last = std::min(context.visible.last, size - 1);
    QPolygonF upper;
    QPolygonF lower;
    const auto endRun = [&] {
        // A single point encloses no area. For longer runs the lower edge is reversed, so the
        // outline runs u1 u2 u3 l3 l2 l1; in its original order the outline would cross itself.
        if (upper.size() >= 2) {
            QPolygonF polygon = upper;
            std::reverse(lower.begin(), lower.end());
            polygon += lower;
            m_data.areas.push_back(AreaItem{polygon, QBrush(m_colour), context.plotRect, !m_edgesUnderLines});
        }
        upper.clear();
        lower.clear();
    };
    for (int i = first; i <= last; ++i) {
        const double a = (*m_a)[static_cast<std::size_t>(i)];
        const double b = (*m_b)[static_cast<std::size_t>(i)];
        if (isGap(a) || isGap(b)) {
            endRun();
            continue;
        }
        const double x = context.xOf(i);
        upper.append(QPointF(x, context.yOf(a)));
        lower.append(QPointF(x, context.yOf(b)));
    }
    // A run that reaches the last visible index has no gap after it to close it.
    endRun();
}

void BandFillPaneView::draw(QPainter &painter, const PaneContext &context) const
{
    m_renderer.draw(painter, m_data, context.dpr);
}

} // namespace vantorel
