#pragma once

#include <QColor>

#include "chart/base/area_renderer.h"
#include "chart/base/pane_view.h"
#include "chart/base/render_data.h"
#include "chart/base/series_buffer.h"

namespace vantorel {

// The area between two series from a start index on (the Ichimoku cloud), one polygon per run
// where both have values.
class BandFillPaneView final : public PaneView
{
public:
    explicit BandFillPaneView(int zOrder = 0);

    void setSeries(SeriesBuffer upper, SeriesBuffer lower, int start);
    void setColour(const QColor &colour);
    // The two series are drawn as lines over the fill, which hide its edges.
    void setEdgesUnderLines(bool under);

    const AreaRenderData &renderData(const PaneContext &context);

    bool drawsInHalves() const override { return true; }
    bool preparesBesideOthers() const override { return true; }

protected:
    void rebuild(const PaneContext &context, UpdateKind kind) override;
    void convert(const PaneContext &context) override;
    void draw(QPainter &painter, const PaneContext &context) const override;

private:
    SeriesBuffer m_a;
    SeriesBuffer m_b;
    int m_start = 0;
    QColor m_colour;
    bool m_edgesUnderLines = false;
    AreaRenderData m_data;
    AreaRenderer m_renderer;
};

} // namespace vantorel
