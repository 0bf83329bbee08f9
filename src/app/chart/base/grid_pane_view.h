#pragma once

#include <optional>

#include <QColor>

#include "chart/base/pane_view.h"
#include "chart/base/render_data.h"
#include "chart/base/rule_renderer.h"

namespace vantorel {

struct GridStyle
{
    // Without an interval the grid takes the automatic step over the plot height.
    std::optional<double> interval;
    // Without a colour, the theme's outline-variant at the opacity.
    std::optional<QColor> colour;
    double opacity = 0.3;
    double width = 0.8;
    // A distinct line at zero, drawn over the grid.
    std::optional<QColor> zeroColour;
    double zeroWidth = 1.0;
};

// Horizontal grid lines only, at the multiples of the interval inside the value range.
class GridPaneView final : public PaneView
{
public:
    explicit GridPaneView(int zOrder = 0);

    void setStyle(const GridStyle &style);
    const RuleRenderData &renderData(const PaneContext &context);

    bool drawsInHalves() const override { return true; }
    bool preparesBesideOthers() const override { return true; }

protected:
    void rebuild(const PaneContext &context, UpdateKind kind) override;
    void convert(const PaneContext &context) override;
    void draw(QPainter &painter, const PaneContext &context) const override;

private:
    GridStyle m_style;
    RuleRenderData m_data;
    RuleRenderer m_renderer;
};

} // namespace vantorel
