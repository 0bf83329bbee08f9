#pragma once

#include <optional>
#include <vector>

#include <QColor>
#include <QString>

#include "chart/base/bar_renderer.h"
#include "chart/base/pane_view.h"
#include "chart/base/render_data.h"

namespace vantorel {

struct StackedPart
{
    double value = 0.0;
    QColor colour;
};

// One bar made of parts stacked from 0 in order.
struct StackedGroup
{
    std::vector<StackedPart> parts;
    QString key;
};

// Bar groups either at their index on the time axis or spread edge to edge over the plot (the
// first at the left edge, the last at the right edge), under the shared zoom and pan. A bar can
// be touched 4 px beyond it on every side.
class StackedBarPaneView final : public PaneView
{
public:
    enum class Layout { ByIndex, SpreadEdgeToEdge };
    static constexpr double kTouchAllowance = 4.0;

    explicit StackedBarPaneView(int zOrder = 0);

    void setGroups(std::vector<StackedGroup> groups);
    void setLayout(Layout layout, double barWidth);

    const BarRenderData &renderData(const PaneContext &context);
    // The group whose touch area holds pos, in the last prepared frame.
    std::optional<int> groupAt(QPointF pos) const;
    std::optional<QRectF> itemRect(const QString &key) const override;

protected:
    void rebuild(const PaneContext &context, UpdateKind kind) override;
    void convert(const PaneContext &context) override;
    void draw(QPainter &painter, const PaneContext &context) const override;

private:
    double centreOf(const PaneContext &context, int i) const;

    std::vector<StackedGroup> m_groups;
    Layout m_layout = Layout::ByIndex;
    double m_width = 8.0;
    // Colour group of each part, rebuilt on data.
    std::vector<std::vector<int>> m_partGroups;
    BarRenderData m_data;
    // The whole bar of each group, empty when not on screen.
    std::vector<QRectF> m_groupRects;
    BarRenderer m_renderer;
};

} // namespace vantorel
