#pragma once

#include <optional>
#include <vector>

#include <QColor>
#include <QString>

#include "chart/base/dash_pattern.h"
#include "chart/base/label_renderer.h"
#include "chart/base/label_style.h"
#include "chart/base/pane_view.h"
#include "chart/base/render_data.h"
#include "chart/base/rule_renderer.h"

namespace vantorel {

enum class RuleOrientation { Horizontal, Vertical };

// Where a rule's label stands: at the left end above or below the line, above it unless the
// value is in the top fifth of the range, centred at the bottom end of a vertical line, or as a
// tag at the pane's right edge.
enum class RuleLabelPlacement { LeftAbove, LeftBelow, LeftAboveUnlessTopFifth, BottomCentre, RightTag };

struct RuleLabel
{
    QString text;
    LabelStyle style;
    RuleLabelPlacement placement = RuleLabelPlacement::LeftAbove;
    // A tag's fixed size; empty takes the text size plus padding.
    QSizeF size;
    QString key;
};

// A horizontal line at a value or a vertical line at an index, across the plot.
struct Rule
{
    RuleOrientation orientation = RuleOrientation::Horizontal;
    double at = 0.0;
    QColor colour;
    double width = 1.0;
    std::optional<DashPattern> dash;
    std::optional<RuleLabel> label;
    QString key;
};

// Reference levels, zero lines, event and trade lines, the current-price line: lines first, their
// labels on top.
class RulesPaneView final : public PaneView
{
public:
    explicit RulesPaneView(PaneLayer layer = PaneLayer::Base, int zOrder = 0);

    void setRules(std::vector<Rule> rules);

    const RuleRenderData &lineData(const PaneContext &context);
    const LabelRenderData &labelData(const PaneContext &context);
    std::optional<QRectF> itemRect(const QString &key) const override;

protected:
    void rebuild(const PaneContext &context, UpdateKind kind) override;
    void convert(const PaneContext &context) override;
    void draw(QPainter &painter, const PaneContext &context) const override;

private:
    std::vector<Rule> m_rules;
    RuleRenderData m_lines;
    LabelRenderData m_labels;
    std::vector<std::pair<QString, QRectF>> m_keyed;
    RuleRenderer m_ruleRenderer;
    LabelRenderer m_labelRenderer;
};

// The pieces of one rule line: dashed lines come cut into their dashes.
void appendRuleLine(std::vector<RuleLine> &out, QLineF line, const QColor &colour, double width,
                    const std::optional<DashPattern> &dash, const QRectF &clip, const QString &key = {});

} // namespace vantorel
