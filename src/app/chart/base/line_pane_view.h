#pragma once

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "chart/base/area_renderer.h"
#include "chart/base/line_style.h"
#include "chart/base/mark_renderer.h"
#include "chart/base/pane_view.h"
#include "chart/base/polyline_renderer.h"
#include "chart/base/render_data.h"
#include "chart/base/series_buffer.h"
#include "chart/base/series_extremes.h"

namespace vantorel {

// One line through (index, value), clipped to the plot: joined over gaps or broken at them,
// straight or stepped, solid or dashed in exact pixels, with optional fills and point marks.
// Below one device pixel per index each column keeps its first, lowest, highest and last point.
class LinePaneView final : public PaneView
{
public:
    explicit LinePaneView(int zOrder = 0);
    ~LinePaneView() override;

    void setValues(SeriesBuffer values);
    void setStyle(const LineStyle &style);
    void setMarks(PointMarkFunction marks);

    const PolylineRenderData &lineData(const PaneContext &context);
    const AreaRenderData &fillData(const PaneContext &context);
    const MarkRenderData &markData(const PaneContext &context);

    std::vector<HitSeries> hitSeries() const override;
    RangeExtremes extremes(IndexRange range) const override;

    bool drawsInHalves() const override { return true; }
    // The mark function may reach anything.
    bool preparesBesideOthers() const override { return !m_markFunction; }

protected:
    void rebuild(const PaneContext &context, UpdateKind kind) override;
    void convert(const PaneContext &context) override;
    void draw(QPainter &painter, const PaneContext &context) const override;

private:
    double valueAt(int i) const;
    IndexRange extendedRange(const PaneContext &context) const;
    void convertRuns(const PaneContext &context, IndexRange range);
    void convertReduced(const PaneContext &context, IndexRange range);
    void convertFills(const PaneContext &context);
    QBrush gradientBrush(const PaneContext &context, double opacity) const;

    SeriesBuffer m_values;
    LineStyle m_style;
    PointMarkFunction m_markFunction;
    // Built on the first query or paint after new values.
    mutable std::unique_ptr<SeriesExtremes> m_extremes;
    // The values m_extremes reads.
    mutable SeriesBuffer m_indexedValues;
    const SeriesExtremes *indexed() const;
    std::vector<std::pair<int, PointMark>> m_marks;
    PolylineRenderData m_line;
    AreaRenderData m_fill;
    MarkRenderData m_markData;
    // The mapping of the last converted frame, for the points a pointer may touch.
    struct HitFrame
    {
        TimeScale time;
        ValueScale value;
        QPointF origin;
        IndexRange range;
    };
    std::optional<HitFrame> m_hitFrame;
    PolylineRenderer m_lineRenderer;
    AreaRenderer m_areaRenderer;
    MarkRenderer m_markRenderer;
};

} // namespace vantorel
