#pragma once

#include <optional>
#include <vector>

#include <QColor>
#include <QString>

#include "chart/base/dash_pattern.h"
#include "chart/base/label_renderer.h"
#include "chart/base/label_style.h"
#include "chart/base/pane_view.h"
#include "chart/base/rect_renderer.h"
#include "chart/base/render_data.h"
#include "chart/base/rule_renderer.h"

namespace vantorel {

// A value band spans the plot's width between two values; an index band its height between two
// indices. Edges are lines along the band's two long sides.
struct Band
{
    enum class Axis { Value, Index };

    Axis axis = Axis::Value;
    double from = 0.0;
    double to = 0.0;
    QColor fill;
    std::optional<QColor> edgeColour;
    double edgeWidth = 1.0;
    std::optional<DashPattern> edgeDash;
    // A label at the band's left end, vertically centred (value bands) or at its top (index bands).
    std::optional<QString> label;
    LabelStyle labelStyle;
    QString key;
};

class RectsPaneView final : public PaneView
{
public:
    explicit RectsPaneView(PaneLayer layer = PaneLayer::Base, int zOrder = 0);

    void setBands(std::vector<Band> bands);

    const RectRenderData &rectData(const PaneContext &context);
    const RuleRenderData &edgeData(const PaneContext &context);
    const LabelRenderData &labelData(const PaneContext &context);
    std::optional<QRectF> itemRect(const QString &key) const override;

protected:
    void rebuild(const PaneContext &context, UpdateKind kind) override;
    void convert(const PaneContext &context) override;
    void draw(QPainter &painter, const PaneContext &context) const override;

private:
    std::vector<Band> m_bands;
    RectRenderData m_rects;
    RuleRenderData m_edges;
    LabelRenderData m_labels;
    RectRenderer m_rectRenderer;
    RuleRenderer m_ruleRenderer;
    LabelRenderer m_labelRenderer;
};

} // namespace vantorel
