#pragma once

#include <optional>

#include <QPointF>
#include <QString>

#include "chart/base/label_renderer.h"
#include "chart/base/label_style.h"
#include "chart/base/pane_view.h"
#include "chart/base/render_data.h"

namespace vantorel {

struct Tooltip
{
    QString text;
    // Pane coordinates of the point the box belongs to.
    QPointF anchor;
    LabelStyle style{10, 400, {}, {}, 4, 8, 6};
    QString key;
};

// A text box over the pane, above its anchor when it fits there, else below, kept 8 px inside. A
// text colour or fill left invalid takes the theme's on-surface on the highest container.
class TooltipPaneView final : public PaneView
{
public:
    explicit TooltipPaneView(int zOrder = 0);

    void setTooltip(std::optional<Tooltip> tooltip);

    const LabelRenderData &renderData(const PaneContext &context);
    std::optional<QRectF> itemRect(const QString &key) const override;

protected:
    void rebuild(const PaneContext &context, UpdateKind kind) override;
    void convert(const PaneContext &context) override;
    void draw(QPainter &painter, const PaneContext &context) const override;

private:
    std::optional<Tooltip> m_tooltip;
    LabelRenderData m_data;
    LabelRenderer m_renderer;
};

} // namespace vantorel
