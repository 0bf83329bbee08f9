#pragma once

#include <vector>

#include "chart/base/axis_definition.h"
#include "chart/base/axis_strip_cache.h"
#include "chart/base/label_renderer.h"
#include "chart/base/pane_view.h"
#include "chart/base/render_data.h"

namespace vantorel {

// The labels of each side of a pane. Value sides (left, right) label the value range; the bottom
// labels indices over the visible x range. Value sides can be kept as painted strips, so a
// held axis is blitted while the view pans.
class AxisPaneView final : public PaneView
{
public:
    explicit AxisPaneView(int zOrder = 0);

    void setAxes(std::vector<AxisDefinition> axes);
    void setStripsCached(bool cached);

    const LabelRenderData &renderData(const PaneContext &context);
    std::optional<QRectF> itemRect(const QString &key) const override;
    const AxisStripCache &strips() const { return m_strips; }

protected:
    void rebuild(const PaneContext &context, UpdateKind kind) override;
    void convert(const PaneContext &context) override;
    void draw(QPainter &painter, const PaneContext &context) const override;

private:
    // False when the label was left out, so as not to cover another.
    bool addLabel(const PaneContext &context, const AxisDefinition &axis, double value, const AxisLabel &label,
                  const std::vector<AxisClearBand> &clear);
    static QRectF stripRect(const PaneContext &context, AxisSide side);

    std::vector<AxisDefinition> m_axes;
    bool m_cached = false;
    LabelRenderData m_data;
    // The side each label belongs to, parallel to m_data.labels.
    std::vector<AxisSide> m_sides;
    // The bands kept free at the last conversion: a strip looks different with other ones.
    std::vector<AxisClearBand> m_clear;
    mutable AxisStripCache m_strips;
    LabelRenderer m_renderer;
};

} // namespace vantorel
