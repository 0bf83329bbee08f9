#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QColor>

#include "chart/base/bar_renderer.h"
#include "chart/base/pane_view.h"
#include "chart/base/render_data.h"
#include "chart/base/series_buffer.h"
#include "chart/base/series_extremes.h"

namespace vantorel {

// Bars from a base to each finite value, as wide as the feature says, coloured per index and
// grouped by colour in the order the colours first occur. A bar equal to its base paints nothing.
// Below one device pixel per index each column shows the value farthest from the base.
class HistogramPaneView final : public PaneView
{
public:
    using ColourFunction = std::function<QColor(int index, double value)>;

    explicit HistogramPaneView(int zOrder = 0);
    ~HistogramPaneView() override;

    void setValues(SeriesBuffer values);
    void setColours(ColourFunction colours);
    void setBarWidth(double width);
    void setBase(double base);

    const BarRenderData &renderData(const PaneContext &context);
    std::vector<HitSeries> hitSeries() const override;
    RangeExtremes extremes(IndexRange range) const override;

protected:
    void rebuild(const PaneContext &context, UpdateKind kind) override;
    void convert(const PaneContext &context) override;
    void draw(QPainter &painter, const PaneContext &context) const override;

private:
    double valueAt(int i) const;
    void addBar(const PaneContext &context, double x, double width, int index);

    SeriesBuffer m_values;
    ColourFunction m_colourFunction;
    double m_width = 2.0;
    double m_base = 0.0;
    // Built on the first query or paint after new values.
    mutable std::unique_ptr<SeriesExtremes> m_extremes;
    const SeriesExtremes *indexed() const;
    // Colour group of every index, -1 for gaps.
    std::vector<int> m_groupOf;
    BarRenderData m_data;
    HitSeries m_hits;
    BarRenderer m_renderer;
};

} // namespace vantorel
