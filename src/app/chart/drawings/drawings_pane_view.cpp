#include "chart/drawings/drawings_pane_view.h"

#include <QPainter>

#include "chart/drawings/chart_coordinate_mapper.h"

namespace vantorel {

ChartCoordinateMapper drawingMapperOf(const PaneContext &context, const QList<double> &candleTimes)
{
    return ChartCoordinateMapper(candleTimes, context.plotRect.size(), context.value.bottom(), context.value.top(),
                                 context.time.zoom(), context.time.tx());
}

DrawingsPaneView::DrawingsPaneView(PaneLayer layer, int zOrder) : PaneView(layer, zOrder)
{
}

void DrawingsPaneView::setInput(DrawingsPainterInput input, QList<double> candleTimes)
{
    m_input = std::move(input);
    m_times = std::move(candleTimes);
    update(layer() == PaneLayer::Overlay ? UpdateKind::View : UpdateKind::Options);
}

void DrawingsPaneView::rebuild(const PaneContext &, UpdateKind)
{
}

void DrawingsPaneView::convert(const PaneContext &context)
{
    if (m_times.isEmpty() || context.plotRect.isEmpty()) {
        m_data = {};
        return;
    }
    m_data = buildDrawingsRenderData(m_input, drawingMapperOf(context, m_times), context.texts);
}

void DrawingsPaneView::draw(QPainter &painter, const PaneContext &context) const
{
    if (m_data.items.empty())
        return;
    painter.save();
    painter.translate(context.plotRect.topLeft());
    paintDrawingsRenderData(painter, m_data);
    painter.restore();
}

} // namespace vantorel
