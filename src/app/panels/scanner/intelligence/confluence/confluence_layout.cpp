/*
 * Computes where symbol groups and their cards sit in a scrolling list, and turns points and arrow
 * keys back into card indices. The constructor fixes the column count and stores each group's top
 * and card count; the rectangles are derived from those on request. Since the tops ascend, a band
 * or a point finds its groups by binary search. Coordinates are those of the list, so callers
 * apply the scroll offset themselves.
 */
#include "panels/scanner/intelligence/confluence/confluence_layout.h"

#include <algorithm>
#include <cmath>

#include <Qt>

namespace vantorel {

ConfluenceLayout::ConfluenceLayout(const QList<ConfluenceGroup> &groups, ConfluenceListMetrics metrics, double width)
    : m_metrics(metrics)
{
    // A line of n cards needs n widths but only n - 1 gaps, so one gap is added to the width
    // before dividing: 336 pixels with 108-pixel cards give 342 / 114 = 3 columns. A width too
    // narrow for one card still gives one column, which keeps the divisions by m_columns valid.
    m_columns = std::max(1, int(std::floor((width + kGap) / (metrics.cardWidth + kGap))));
    double y = 0;
    for (qsizetype g = 0; g < groups.size(); ++g) {
        if (g > 0)
            y += kDivider;
        // groupRect() reads both lists, so the group's top and count must be in them before its
        // bottom is asked for.
        m_tops.append(y);
        m_counts.append(groups[g].cards.size());
        y = groupRect(g).bottom();
    }
    m_height = groups.isEmpty() ? 0 : y + kBottom;
}

int ConfluenceLayout::lines(qsizetype group) const
{
    const qsizetype count = m_counts.value(group);
    // Rounds up: 7 cards in 3 columns give 9 / 3 = 3 lines, and an empty or unknown group gives 0.
    return int((count + m_columns - 1) / m_columns);
}

double ConfluenceLayout::cardsTop(qsizetype group) const
{
    const double header = m_metrics.headerHeight > 0 ? m_metrics.headerHeight + kHeaderGap : 0;
    return m_tops.value(group) + header;
}

QRectF ConfluenceLayout::groupRect(qsizetype group) const
{
    const int n = lines(group);
    const double cards = n > 0 ? n * m_metrics.cardHeight + (n - 1) * kGap : 0;
    const double width = m_columns * m_metrics.cardWidth + (m_columns - 1) * kGap;
    const double top = m_tops.value(group);
    return {0, top, width, cardsTop(group) - top + cards};
}

QRectF ConfluenceLayout::headerRect(qsizetype group) const
{
    if (m_metrics.headerHeight <= 0)
        return {};
    return {0, m_tops.value(group), groupRect(group).width(), m_metrics.headerHeight};
}

QRectF ConfluenceLayout::cardRect(ConfluenceCardIndex index) const
{
    if (index.group < 0 || index.group >= m_counts.size() || index.card < 0 || index.card >= m_counts[index.group])
        return {};
    const qsizetype column = index.card % m_columns;
    const qsizetype line = index.card / m_columns;
    return {double(column) * (m_metrics.cardWidth + kGap), cardsTop(index.group) + line * (m_metrics.cardHeight + kGap),
            m_metrics.cardWidth, m_metrics.cardHeight};
}

std::optional<QRectF> ConfluenceLayout::dividerRect(qsizetype group) const
{
    if (group < 0 || group + 1 >= m_counts.size())
        return std::nullopt;
    const QRectF above = groupRect(group);
    return QRectF(0, above.bottom(), above.width(), kDivider);
}

std::pair<qsizetype, qsizetype> ConfluenceLayout::groupsIn(double top, double bottom) const
{
    // The first group whose divider ends below the band's top, then every group starting above its bottom.
    const auto first = std::upper_bound(m_tops.begin(), m_tops.end(), top) - m_tops.begin() - 1;
    const auto end = std::lower_bound(m_tops.begin(), m_tops.end(), bottom) - m_tops.begin();
    // The search gives -1 for a band above the first group and for an empty list; clamped to 0, an
    // empty list yields the empty range 0 to 0.
    return {std::max<qsizetype>(0, first), end};
}

ConfluenceCardIndex ConfluenceLayout::cardAt(QPointF point) const
{
    const auto [first, end] = groupsIn(point.y(), point.y() + 1);
    const double pitchX = m_metrics.cardWidth + kGap;
    const double pitchY = m_metrics.cardHeight + kGap;
    for (qsizetype g = first; g < end; ++g) {
        const double y = point.y() - cardsTop(g);
        if (y < 0 || point.x() < 0)
            continue;
        const auto column = qsizetype(point.x() / pitchX);
        const auto line = qsizetype(y / pitchY);
        // The gaps between cards take no taps.
        if (column >= m_columns || point.x() - column * pitchX >= m_metrics.cardWidth
            || y - line * pitchY >= m_metrics.cardHeight)
            continue;
        const qsizetype card = line * m_columns + column;
        if (card < m_counts[g])
            return {g, card};
    }
    return {};
}

ConfluenceCardIndex ConfluenceLayout::step(ConfluenceCardIndex from, int key) const
{
    if (m_counts.isEmpty())
        return {};
    if (!from.valid() || from.group >= m_counts.size() || from.card >= m_counts[from.group])
        return {0, 0};
    const qsizetype column = from.card % m_columns;
    switch (key) {
    case Qt::Key_Left:
        if (from.card > 0)
            return {from.group, from.card - 1};
        return from.group > 0 ? ConfluenceCardIndex{from.group - 1, m_counts[from.group - 1] - 1} : from;
    case Qt::Key_Right:
        if (from.card + 1 < m_counts[from.group])
            return {from.group, from.card + 1};
        return from.group + 1 < m_counts.size() ? ConfluenceCardIndex{from.group + 1, 0} : from;
    case Qt::Key_Up: {
        if (from.card >= m_columns)
            return {from.group, from.card - m_columns};
        if (from.group == 0)
            return from;
        // With 3 columns, Up from column 2 into a group of 7 aims at 6 + 2 = 8 and is held to card
        // 6, its last. Groups must hold at least one card, or the result would be card -1.
        const qsizetype count = m_counts[from.group - 1];
        const qsizetype lastLine = (count - 1) / m_columns;
        return {from.group - 1, std::min(count - 1, lastLine * m_columns + column)};
    }
    case Qt::Key_Down: {
        const qsizetype below = from.card + m_columns;
        if (below < m_counts[from.group])
            return {from.group, below};
        // A shorter last line: the line below in this group still exists up to its last card.
        if (from.card / m_columns < (m_counts[from.group] - 1) / m_columns)
            return {from.group, m_counts[from.group] - 1};
        if (from.group + 1 >= m_counts.size())
            return from;
        return {from.group + 1, std::min(m_counts[from.group + 1] - 1, column)};
    }
    default:
        return from;
    }
}

} // namespace vantorel
