#pragma once

#include <QList>

#include "chart/base/pane_view.h"
#include "chart/drawings/drawings_render_data.h"
#include "chart/drawings/drawings_scroll_cache.h"

namespace vantorel {

class ChartCoordinateMapper;

// The drawings' mapper for one frame of the price pane: the plot's size, its price range and
// the chart's zoom and pan, over the candles' open times.
ChartCoordinateMapper drawingMapperOf(const PaneContext &context, const QList<double> &candleTimes);

// Paints drawings on the price pane's plot. On the base layer it holds the finished drawings (a
// pan converts them again, Light, and shifts the last frame's image when it can); on the overlay it holds what follows the pointer - the
// placement, the range preview, a drag copy and the dialog's preview - so a pointer move
// repaints only the overlay.
class DrawingsPaneView final : public PaneView
{
public:
    DrawingsPaneView(PaneLayer layer, int zOrder);

    void setInput(DrawingsPainterInput input, QList<double> candleTimes);
    const DrawingsRenderData &renderData() const { return m_data; }
    // The base layer's image kept between frames, so a sideways pan repaints little.
    const DrawingsScrollCache &scrollCache() const { return m_cache; }

protected:
    void rebuild(const PaneContext &context, UpdateKind kind) override;
    void convert(const PaneContext &context) override;
    void draw(QPainter &painter, const PaneContext &context) const override;

private:
    DrawingsPainterInput m_input;
    QList<double> m_times;
    DrawingsRenderData m_data;
    quint64 m_inputGeneration = 0;
    mutable DrawingsScrollCache m_cache;
};

} // namespace vantorel
