#pragma once

#include <vector>

#include <QJsonObject>
#include <QList>

#include "chart/base/pane_view.h"
#include "chart/base/render_data.h"
#include "chart/indicators/smc/overlay_mark_dot_painter.h"
#include "chart/indicators/smc/smc_overlay_render.h"

namespace vantorel {

// The SMC setups over the price pane, in its base layer and its coordinates, clipped to the
// plot: boxes and lines first, the labels over all of them. Takes no pointer input.
class SmcOverlayView final : public PaneView
{
public:
    explicit SmcOverlayView(int zOrder = 0);

    struct Input
    {
        SmcOverlayStyle style;
        SmcOverlayTexts texts;
        std::vector<qint64> openTimes;
        QList<QJsonObject> setups;
        double fontSize = 11;
        double lineWidth = 1;
        bool operator==(const Input &) const = default;
    };
    void setInput(Input input);
    const Input &input() const { return m_input; }

    // Pixel data of the last prepared frame: the fills, the edges and lines, and each label's box.
    const RectRenderData &fills(const PaneContext &context);
    const RuleRenderData &lines(const PaneContext &context);
    struct PlacedLabel
    {
        OverlayMarkDotPainter painter;
        QPointF at;
        QRectF box;
    };
    const std::vector<PlacedLabel> &labels(const PaneContext &context);
    std::optional<QRectF> itemRect(const QString &key) const override;

protected:
    void rebuild(const PaneContext &context, UpdateKind kind) override;
    void convert(const PaneContext &context) override;
    void draw(QPainter &painter, const PaneContext &context) const override;

private:
    Input m_input;
    SmcLinesAndBoxes m_items;
    std::vector<SmcLabel> m_labelItems;
    RectRenderData m_fills;
    RuleRenderData m_edges;
    RuleRenderData m_lines;
    std::vector<PlacedLabel> m_labels;
};

} // namespace vantorel
