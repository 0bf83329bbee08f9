/*
 * Turns a buffer of values into coloured bars and hit points for the visible indices. rebuild
 * gives every index a colour group, and convert reads those groups, so new values or colours need
 * a rebuild before the next convert. When the context reduces, bars are made per device pixel
 * column instead of per index, with the help of the extremes index that indexed() builds on
 * demand. Hit points are made per index either way.
 */
#include "chart/base/histogram_pane_view.h"

#include <algorithm>
#include <cmath>

namespace vantorel {

HistogramPaneView::HistogramPaneView(int zOrder) : PaneView(PaneLayer::Base, zOrder) {}

HistogramPaneView::~HistogramPaneView() = default;

void HistogramPaneView::setValues(SeriesBuffer values)
{
    m_values = std::move(values);
    // The index was built from the old values; indexed() makes a new one when next asked.
    m_extremes.reset();
    update(UpdateKind::Data);
}

void HistogramPaneView::setColours(ColourFunction colours)
{
    m_colourFunction = std::move(colours);
    update(UpdateKind::Options);
}

void HistogramPaneView::setBarWidth(double width)
{
    if (m_width == width)
        return;
    m_width = width;
    update(UpdateKind::View);
}

void HistogramPaneView::setBase(double base)
{
    if (m_base == base)
        return;
    m_base = base;
    update(UpdateKind::View);
}

const BarRenderData &HistogramPaneView::renderData(const PaneContext &context)
{
    prepare(context);
    return m_data;
}

std::vector<HitSeries> HistogramPaneView::hitSeries() const
{
    if (m_hits.xs.empty())
        return {};
    return {m_hits};
}

RangeExtremes HistogramPaneView::extremes(IndexRange range) const
{
    const SeriesExtremes *extremes = indexed();
    return extremes ? extremes->query(range) : RangeExtremes{};
}

const SeriesExtremes *HistogramPaneView::indexed() const
{
    // Stays null while there is no buffer, which extremes() answers with a default result.
    if (!m_extremes && m_values)
        m_extremes = std::make_unique<SeriesExtremes>(std::span<const double>(*m_values));
    return m_extremes.get();
}

double HistogramPaneView::valueAt(int i) const
{
    if (!m_values || i < 0 || i >= static_cast<int>(m_values->size()))
        return std::nan("");
    return (*m_values)[static_cast<std::size_t>(i)];
}

void HistogramPaneView::rebuild(const PaneContext &, UpdateKind kind)
{
    if (kind >= UpdateKind::Data)
        indexed();
    m_data.groups.clear();
    m_groupOf.assign(m_values ? m_values->size() : 0, -1);
    for (int i = 0; i < static_cast<int>(m_groupOf.size()); ++i) {
        const double v = valueAt(i);
        if (isGap(v))
            continue;
        const QColor colour = m_colourFunction ? m_colourFunction(i, v) : QColor(Qt::gray);
        // A linear search over the distinct colours: a colour function that gives nearly every
        // value its own colour makes this loop quadratic.
        auto found = std::find(m_data.groups.begin(), m_data.groups.end(), colour);
        if (found == m_data.groups.end())
            found = m_data.groups.insert(m_data.groups.end(), colour);
        m_groupOf[static_cast<std::size_t>(i)] = static_cast<int>(found - m_data.groups.begin());
    }
}

void HistogramPaneView::addBar(const PaneContext &context, double x, double width, int index)
{
    // A value may lie on either side of the base, so the two y positions are sorted to keep the
    // rectangle's height from going negative.
    const double y = context.yOf(valueAt(index));
    const double baseY = context.yOf(m_base);
    m_data.bars.push_back(BarItem{QRectF(QPointF(x - width / 2, std::min(y, baseY)), QPointF(x + width / 2, std::max(y, baseY))),
                                  m_groupOf[static_cast<std::size_t>(index)],
                                  {}});
}

void HistogramPaneView::convert(const PaneContext &context)
{
    m_data.bars.clear();
    m_data.clip = context.plotRect;
    m_hits = HitSeries{};
    const int size = static_cast<int>(m_groupOf.size());
    const int first = std::max(context.visible.first, 0);
    const int last = std::min(context.visible.last, size - 1);
    if (last < first || !context.value.isValid())
        return;
    m_hits.firstIndex = first;
    for (int i = first; i <= last; ++i) {
        const double v = valueAt(i);
        m_hits.xs.push_back(context.xOf(i));
        // A gap keeps its place as NaN, so entry k still belongs to index firstIndex + k.
        m_hits.ys.push_back(isGap(v) ? std::nan("") : context.yOf(v));
    }
    if (!context.reduces()) {
        for (int i = first; i <= last; ++i) {
            if (m_groupOf[static_cast<std::size_t>(i)] >= 0)
                addBar(context, context.xOf(i), m_width, i);
        }
        return;
    }
    const double dpr = context.dpr;
    const double left = context.plotRect.left();
    int column = static_cast<int>(std::floor(context.xOf(first) * dpr));
    int next = first;
    while (next <= last) {
        // The first index at or past the column's right edge. If that edge falls at index 12.3,
        // boundary is 13 and the column ends with 12; if it falls exactly at 12, the column ends
        // with 11.
        const int boundary = static_cast<int>(std::ceil(context.time.toIndex(PixelX((column + 1) / dpr - left)).value));
        // Taking at least next itself means each round uses up an index, so rounding at a column
        // edge cannot stall the loop.
        const int end = std::min(last, std::max(next, boundary - 1));
        const RangeExtremes e = indexed()->query(IndexRange{next, end});
        if (e.any) {
            // With base 0 and values from -5 to 3 the column shows -5; on a tie the maximum wins.
            const int farthest = std::abs(e.max - m_base) >= std::abs(e.min - m_base) ? e.maxIndex : e.minIndex;
            addBar(context, (column + 0.5) / dpr, 1.0 / dpr, farthest);
        }
        next = end + 1;
        // Moves on by at least one column so that two runs never share one, and skips columns that
        // hold no index.
        if (next <= last)
            column = std::max(column + 1, static_cast<int>(std::floor(context.xOf(next) * dpr)));
    }
}

void HistogramPaneView::draw(QPainter &painter, const PaneContext &context) const
{
    m_renderer.draw(painter, m_data, context.dpr);
}

} // namespace vantorel
