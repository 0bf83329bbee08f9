/*
 * Keeps marks sorted by index and converts those in the visible range into positioned items for
 * the mark renderer. The order matters throughout: convert and replaceMarksFrom find their
 * starting point by binary search, and convert stops at the first mark past the window. Conversion
 * also records a rectangle for marks with a key, which itemRect looks up afterwards.
 */
#include "chart/base/marks_pane_view.h"

#include <algorithm>
#include <cmath>

#include "chart/base/series_buffer.h"

namespace vantorel {

MarksPaneView::MarksPaneView(PaneLayer layer, int zOrder) : PaneView(layer, zOrder) {}

void MarksPaneView::setMarks(std::vector<IndexedMark> marks)
{
    m_marks = std::move(marks);
    // Stable, so marks at one index keep the order they were given in, which is also the order
    // they are handed to the renderer.
    std::stable_sort(m_marks.begin(), m_marks.end(), [](const auto &a, const auto &b) { return a.index < b.index; });
    update(UpdateKind::Data);
}

void MarksPaneView::replaceMarksFrom(int index, std::vector<IndexedMark> marks)
{
    std::stable_sort(marks.begin(), marks.end(), [](const auto &a, const auto &b) { return a.index < b.index; });
    // With marks at 3, 7, 7 and 9 and an index of 7, only the one at 3 stays. The result is sorted
    // only if no new mark lies before index.
    const auto from = std::lower_bound(m_marks.begin(), m_marks.end(), index,
                                       [](const IndexedMark &m, int i) { return m.index < i; });
    m_marks.erase(from, m_marks.end());
    m_marks.insert(m_marks.end(), std::make_move_iterator(marks.begin()), std::make_move_iterator(marks.end()));
    update(UpdateKind::Data);
}

const MarkRenderData &MarksPaneView::renderData(const PaneContext &context)
{
    prepare(context);
    return m_data;
}

// Finds only marks kept by the last conversion; if several share a key, the first one wins.
std::optional<QRectF> MarksPaneView::itemRect(const QString &key) const
{
    for (const auto &[k, rect] : m_keyed) {
        if (k == key)
            return rect;
    }
    return std::nullopt;
}

void MarksPaneView::rebuild(const PaneContext &, UpdateKind) {}

void MarksPaneView::convert(const PaneContext &context)
{
    m_data = MarkRenderData{};
    m_data.clip = context.plotRect;
    m_keyed.clear();
    if (!context.value.isValid())
        return;
    const auto from = std::lower_bound(m_marks.begin(), m_marks.end(), context.visible.first,
                                       [](const IndexedMark &m, int i) { return m.index < i; });
    const bool reduces = context.reduces();
    // Per look, the device column of the last kept mark.
    std::vector<std::pair<const PointMark *, long>> lastColumn;
    for (auto it = from; it != m_marks.end() && it->index <= context.visible.last; ++it) {
        if (isGap(it->value))
            continue;
        const QPointF at(context.xOf(it->index), context.yOf(it->value));
        if (reduces) {
            // At a dpr of 2, x positions 10.2 and 10.4 both fall in device column 20, so the
            // second mark of an equal look is dropped and gets no rectangle either. Remembering
            // one column per look is enough because the marks come in index order.
            const long column = std::lround(std::floor(at.x() * context.dpr));
            auto seen = std::find_if(lastColumn.begin(), lastColumn.end(), [&](const auto &e) { return *e.first == it->mark; });
            if (seen != lastColumn.end() && seen->second == column)
                continue;
            if (seen == lastColumn.end())
                lastColumn.emplace_back(&it->mark, column);
            else
                seen->second = column;
        }
        m_data.marks.push_back(MarkItem{at, it->mark, it->key});
        if (!it->key.isEmpty() && context.texts) {
            const QSizeF size = markSize(it->mark, *context.texts);
            const QPointF centre = at + it->mark.offset;
            m_keyed.emplace_back(it->key, QRectF(centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(), size.height()));
        }
    }
}

void MarksPaneView::draw(QPainter &painter, const PaneContext &context) const
{
    m_renderer.draw(painter, m_data, context.dpr, *context.texts);
}

} // namespace vantorel
