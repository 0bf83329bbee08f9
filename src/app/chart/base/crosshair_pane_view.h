#pragma once

#include <functional>
#include <optional>

#include <QColor>
#include <QSizeF>
#include <QString>

#include "chart/base/crosshair_model.h"
#include "chart/base/dash_pattern.h"
#include "chart/base/label_renderer.h"
#include "chart/base/label_style.h"
#include "chart/base/mark_renderer.h"
#include "chart/base/pane_view.h"
#include "chart/base/point_mark.h"
#include "chart/base/render_data.h"
#include "chart/base/rule_renderer.h"

namespace vantorel {

// What a pane shows of the shared crosshair. Colours left invalid take the theme's: lines in
// on-surface-variant at 70 %, labels and tags on-primary on primary. Texts come from the
// feature; an empty text shows no label.
struct CrosshairStyle
{
    // The selected-candle guide: a vertical line with a label at its lower end.
    bool guide = true;
    DashPattern guideDash{4, 4};
    QColor guideColour;
    std::function<QString(int index)> guideLabel;
    LabelStyle guideLabelStyle{10, 600, {}, {}, 0, 6, 3};
    QString guideKey;

    // The pointer line across the plot and its tag at the pane's right edge, in the pane the
    // pointer is over. The tag reads the value at the pointer's y in the current range, so a pan
    // or zoom under a still pointer changes it at once.
    bool pointerLine = true;
    DashPattern pointerDash{2, 3};
    QColor pointerColour;
    std::function<QString(double value)> pointerTag;
    QSizeF tagSize;
    LabelStyle tagStyle{10, 600, {}, {}, 2, 0, 0};
    QString pointerLineKey;
    QString pointerTagKey;

    // The time tag on the pane's bottom edge, under the plot. With timeTagText the text is the
    // candle's under the tag's x in the current view, so it follows a pan or zoom at once.
    bool timeTag = false;
    std::function<QString(int index)> timeTagText;
    double timeTagMaxWidth = 132;
    double timeTagHeight = 22;
    LabelStyle timeTagStyle{10, 600, {}, {}, 2, 0, 0};
    QString timeTagKey;

    // The mark on a touched point.
    std::optional<PointMark> touchedMark;
};

class CrosshairPaneView final : public PaneView
{
public:
    CrosshairPaneView(const CrosshairModel &crosshair, QString paneId, int zOrder = 0);

    void setStyle(const CrosshairStyle &style);
    const CrosshairStyle &style() const { return m_style; }
    void setTouchedSpot(std::optional<QPointF> spot);

    const RuleRenderData &lineData(const PaneContext &context);
    const LabelRenderData &labelData(const PaneContext &context);
    const MarkRenderData &markData(const PaneContext &context);
    std::optional<QRectF> itemRect(const QString &key) const override;

protected:
    bool isStale() const override;
    void rebuild(const PaneContext &context, UpdateKind kind) override;
    void convert(const PaneContext &context) override;
    void draw(QPainter &painter, const PaneContext &context) const override;

private:
    struct Seen
    {
        std::optional<int> selected;
        std::optional<CrosshairPointer> pointer;
        std::optional<CrosshairTimeTag> timeTag;
        bool operator==(const Seen &) const = default;
    };
    Seen current() const;
    void addLabel(LabelBox label);

    const CrosshairModel &m_crosshair;
    QString m_paneId;
    CrosshairStyle m_style;
    std::optional<QPointF> m_touchedSpot;
    Seen m_seen;
    RuleRenderData m_lines;
    LabelRenderData m_labels;
    MarkRenderData m_marks;
    std::vector<std::pair<QString, QRectF>> m_keyed;
    RuleRenderer m_ruleRenderer;
    LabelRenderer m_labelRenderer;
    MarkRenderer m_markRenderer;
};

} // namespace vantorel
