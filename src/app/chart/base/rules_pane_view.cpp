/*
 * Turns rules at values or indices into pixel lines and label boxes, then paints the lines before
 * the labels. setRules stores the rules and reports a data update; convert starts the lines,
 * labels and keyed rectangles afresh and fills them in one pass over the rules, and draw, itemRect
 * and the accessors read the result. Rule order matters there, since a label at the left end gives
 * way to labels already placed.
 */
#include "chart/base/rules_pane_view.h"

#include <algorithm>

namespace vantorel {

void appendRuleLine(std::vector<RuleLine> &out, QLineF line, const QColor &colour, double width,
                    const std::optional<DashPattern> &dash, const QRectF &clip, const QString &key)
{
    QList<QLineF> pieces;
    // An undashed line takes the same path with the pattern {1, 0}, so both kinds are handed the
    // same clip.
    appendDashes(pieces, line.p1(), line.p2(), dash.value_or(DashPattern{1, 0}), &clip);
    for (const auto &piece : pieces)
        out.push_back(RuleLine{piece, colour, width, key});
}

RulesPaneView::RulesPaneView(PaneLayer layer, int zOrder) : PaneView(layer, zOrder) {}

void RulesPaneView::setRules(std::vector<Rule> rules)
{
    m_rules = std::move(rules);
    update(UpdateKind::Data);
}

const RuleRenderData &RulesPaneView::lineData(const PaneContext &context)
{
    prepare(context);
    return m_lines;
}

const LabelRenderData &RulesPaneView::labelData(const PaneContext &context)
{
    prepare(context);
    return m_labels;
}

std::optional<QRectF> RulesPaneView::itemRect(const QString &key) const
{
    // The first match wins; a rule's line is entered before its label, so a key they share finds
    // the line.
    for (const auto &[k, rect] : m_keyed) {
        if (k == key)
            return rect;
    }
    return std::nullopt;
}

// Nothing is worked out ahead of the pixels: convert reads the rules directly.
void RulesPaneView::rebuild(const PaneContext &, UpdateKind) {}

void RulesPaneView::convert(const PaneContext &context)
{
    m_lines = RuleRenderData{};
    m_lines.clip = context.plotRect;
    m_labels = LabelRenderData{};
    m_labels.clip = QRectF(QPointF(0, 0), context.paneSize);
    m_keyed.clear();
    const QRectF plot = context.plotRect;
    for (const auto &rule : m_rules) {
        const bool horizontal = rule.orientation == RuleOrientation::Horizontal;
        if (horizontal && !context.value.isValid())
            continue;
        const double at = horizontal ? context.yOf(rule.at) : context.xOf(rule.at);
        // A position exactly on a plot edge still counts as inside; beyond it the rule gets no
        // line, label or keyed rectangle.
        if (horizontal ? (at < plot.top() || at > plot.bottom()) : (at < plot.left() || at > plot.right()))
            continue;
        const QLineF line = horizontal ? QLineF(plot.left(), at, plot.right(), at) : QLineF(at, plot.top(), at, plot.bottom());
        appendRuleLine(m_lines.lines, line, rule.colour, rule.width, rule.dash, plot, rule.key);
        if (!rule.key.isEmpty()) {
            // One unit thick around the line whatever the rule's width: at 40 it spans 39.5 to
            // 40.5.
            const QRectF box = horizontal ? QRectF(plot.left(), at - 0.5, plot.width(), 1.0)
                                          : QRectF(at - 0.5, plot.top(), 1.0, plot.height());
            m_keyed.emplace_back(rule.key, box);
        }
        if (!rule.label || !context.texts)
            continue;
        LabelBox label = makeLabel(*context.texts, rule.label->text, rule.label->style, rule.label->key);
        QSizeF size = rule.label->size.isEmpty() ? label.box.size() : rule.label->size;
        QPointF topLeft;
        RuleLabelPlacement placement = rule.label->placement;
        if (placement == RuleLabelPlacement::RightTag)
            size = tagBoxSize(rule.label->size, label);
        if (placement == RuleLabelPlacement::LeftAboveUnlessTopFifth) {
            const double span = context.value.top() - context.value.bottom();
            // With a range of 0 to 100, a rule at 85 is 15 from the top, under 20, so its label
            // goes below; at 80 it stays above.
            placement = context.value.top() - rule.at < 0.2 * span ? RuleLabelPlacement::LeftBelow : RuleLabelPlacement::LeftAbove;
        }
        switch (placement) {
        case RuleLabelPlacement::LeftAbove:
            topLeft = QPointF(plot.left(), at - size.height());
            break;
        case RuleLabelPlacement::LeftBelow:
            topLeft = QPointF(plot.left(), at);
            break;
        case RuleLabelPlacement::BottomCentre:
            topLeft = QPointF(at - size.width() / 2, plot.bottom() - size.height());
            break;
        case RuleLabelPlacement::RightTag:
        case RuleLabelPlacement::LeftAboveUnlessTopFifth: {
            // Centred on the line but kept inside the pane: for a tag 20 high in a pane of 300, a
            // line at 5 gives top 0 and one at 295 gives 280. The inner max keeps the upper bound
            // from falling below zero when the tag is taller than the pane, which std::clamp does
            // not allow.
            const double top = std::clamp(at - size.height() / 2, 0.0, std::max(0.0, context.paneSize.height() - size.height()));
            topLeft = QPointF(context.paneSize.width() - size.width(), top);
            break;
        }
        }
        label.box = QRectF(topLeft, size);
        // Lines close together: a label that would cover an earlier one goes below its line, or
        // is left out when that covers one too.
        const auto covers = [this](const QRectF &box) {
            return std::any_of(m_labels.labels.begin(), m_labels.labels.end(),
                               [&box](const LabelBox &placed) { return placed.box.intersects(box); });
        };
        const bool left = placement == RuleLabelPlacement::LeftAbove || placement == RuleLabelPlacement::LeftBelow;
        if (left && covers(label.box)) {
            if (placement != RuleLabelPlacement::LeftAbove)
                continue;
            label.box.moveTop(at);
            if (covers(label.box))
                continue;
        }
        // Entered only now, so a label left out above has no rectangle to find.
        if (!label.key.isEmpty())
            m_keyed.emplace_back(label.key, label.box);
        m_labels.labels.push_back(std::move(label));
    }
}

void RulesPaneView::draw(QPainter &painter, const PaneContext &context) const
{
    m_ruleRenderer.draw(painter, m_lines, context.dpr);
    m_labelRenderer.draw(painter, m_labels, context.dpr);
}

} // namespace vantorel
