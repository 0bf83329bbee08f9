/*
 * Shows bands across the plot as filled rectangles with optional edge lines and a label.
 * setBands() stores them and reports a data change; the next prepare() has convert() refill three
 * lists of fills, edges and labels, which draw() then paints. The data getters call prepare()
 * themselves, whereas itemRect() reads whatever the last one left.
 */
#include "chart/base/rects_pane_view.h"

#include <algorithm>

#include "chart/base/rules_pane_view.h"

namespace vantorel {

RectsPaneView::RectsPaneView(PaneLayer layer, int zOrder) : PaneView(layer, zOrder) {}

void RectsPaneView::setBands(std::vector<Band> bands)
{
    m_bands = std::move(bands);
    update(UpdateKind::Data);
}

const RectRenderData &RectsPaneView::rectData(const PaneContext &context)
{
    prepare(context);
    return m_rects;
}

const RuleRenderData &RectsPaneView::edgeData(const PaneContext &context)
{
    prepare(context);
    return m_edges;
}

const LabelRenderData &RectsPaneView::labelData(const PaneContext &context)
{
    prepare(context);
    return m_labels;
}

std::optional<QRectF> RectsPaneView::itemRect(const QString &key) const
{
    // Bands outside the plot were never added, so their keys find nothing; of equal keys the first
    // wins.
    for (const auto &item : m_rects.rects) {
        if (item.key == key)
            return item.rect;
    }
    return std::nullopt;
}

// Nothing to build ahead, as convert() works straight from the stored bands.
void RectsPaneView::rebuild(const PaneContext &, UpdateKind) {}

void RectsPaneView::convert(const PaneContext &context)
{
    const QRectF plot = context.plotRect;
    // Emptied before the validity check, so that an invalid value scale leaves nothing of the
    // previous frame on show.
    m_rects = RectRenderData{{}, plot};
    m_edges = RuleRenderData{{}, true, plot};
    m_labels = LabelRenderData{{}, plot};
    if (!context.value.isValid())
        return;
    for (const auto &band : m_bands) {
        const bool byValue = band.axis == Band::Axis::Value;
        QRectF rect;
        if (byValue) {
            const double a = context.yOf(band.from);
            const double b = context.yOf(band.to);
            // Taking min and max lets a band's ends come in either order, whichever way the scale
            // runs.
            rect = QRectF(QPointF(plot.left(), std::min(a, b)), QPointF(plot.right(), std::max(a, b)));
        } else {
            const double a = context.xOf(band.from);
            const double b = context.xOf(band.to);
            rect = QRectF(QPointF(std::min(a, b), plot.top()), QPointF(std::max(a, b), plot.bottom()));
        }
        // Only bands wholly outside are dropped. In a plot from 0 to 100, a band from 90 to 130
        // keeps its full rectangle and is cut by the clip when painted.
        if (rect.right() < plot.left() || rect.left() > plot.right() || rect.bottom() < plot.top() || rect.top() > plot.bottom())
            continue;
        m_rects.rects.push_back(RectItem{rect, band.fill, band.key});
        if (band.edgeColour) {
            // Edges run along the band's two limits: top and bottom for a value band, left and
            // right otherwise.
            const QLineF first = byValue ? QLineF(rect.topLeft(), rect.topRight()) : QLineF(rect.topLeft(), rect.bottomLeft());
            const QLineF second = byValue ? QLineF(rect.bottomLeft(), rect.bottomRight()) : QLineF(rect.topRight(), rect.bottomRight());
            appendRuleLine(m_edges.lines, first, *band.edgeColour, band.edgeWidth, band.edgeDash, plot);
            appendRuleLine(m_edges.lines, second, *band.edgeColour, band.edgeWidth, band.edgeDash, plot);
        }
        if (band.label && context.texts) {
            LabelBox label = makeLabel(*context.texts, *band.label, band.labelStyle);
            const QSizeF size = label.box.size();
            // A value band has its label at the plot's left, centred in height: for a band from y
            // 40 to 60, a label 12 high starts at 44. Other bands have it in their top left
            // corner.
            const double top = byValue ? rect.center().y() - size.height() / 2 : rect.top();
            label.box = QRectF(QPointF(byValue ? plot.left() : rect.left(), top), size);
            m_labels.labels.push_back(std::move(label));
        }
    }
}

void RectsPaneView::draw(QPainter &painter, const PaneContext &context) const
{
    // Fills go first so that they cover neither edges nor labels.
    m_rectRenderer.draw(painter, m_rects, context.dpr);
    m_ruleRenderer.draw(painter, m_edges, context.dpr);
    m_labelRenderer.draw(painter, m_labels, context.dpr);
}

} // namespace vantorel
