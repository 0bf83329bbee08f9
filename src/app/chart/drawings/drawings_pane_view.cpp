/*
 * Puts drawings on the price pane in two steps: convert turns the stored input and candle times
 * into render data for the current zoom, pan and price range, and draw paints that data. Only
 * setInput changes the input, so rebuild has nothing to do. The base layer paints through the
 * scroll cache, the overlay straight to the painter.
 */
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
    // Travels to the cache with the frame's view values, so new input is told apart from a mere
    // pan.
    ++m_inputGeneration;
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
    // With nothing to paint, the kept image is dropped too.
    if (m_data.items.empty()) {
        m_cache.clear();
        return;
    }
    painter.save();
    painter.translate(context.plotRect.topLeft());
    if (layer() == PaneLayer::Base) {
        m_cache.paint(painter, m_data,
                      {.input = m_inputGeneration,
                       .zoom = context.time.zoom(),
                       .bottom = context.value.bottom(),
                       .top = context.value.top(),
                       .pane = context.plotRect.size(),
                       .dpr = context.dpr,
                       .tx = context.time.tx()});
    } else {
        paintDrawingsRenderData(painter, m_data);
    }
    painter.restore();
}

} // namespace vantorel
