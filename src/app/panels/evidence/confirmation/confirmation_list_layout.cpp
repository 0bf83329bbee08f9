/*
 * Stacks the cards by running sum and answers scroll queries from the stored offsets. build() must
 * run again whenever the count or a height changes, since top(), rowAt() and rowsIn() only read
 * what it stored.
 */
#include "panels/evidence/confirmation/confirmation_list_layout.h"

#include <algorithm>

namespace vantorel {

void ConfirmationListLayout::build(int count, int collapsedHeight, int gap, const QHash<int, int> &heights)
{
    m_collapsed = collapsedHeight;
    m_gap = gap;
    m_heights = heights;
    m_offsets.resize(std::max(0, count));
    int y = 0;
    // With count 3, collapsed height 80, gap 8 and row 1 open at 200, the offsets are 0, 88, 296
    // and the total 376.
    for (int row = 0; row < count; ++row) {
        m_offsets[row] = y;
        y += height(row) + (row + 1 < count ? gap : 0);
    }
    m_total = y;
}

int ConfirmationListLayout::height(int row) const
{
    return m_heights.value(row, m_collapsed);
}

int ConfirmationListLayout::rowAt(int y) const
{
    if (m_offsets.isEmpty())
        return 0;
    // The last row starting at or above y, unless y falls in the gap after it.
    auto it = std::upper_bound(m_offsets.begin(), m_offsets.end(), y);
    int row = std::max(0, int(it - m_offsets.begin()) - 1);
    // In that example y 82 lies past row 0, so row 1 is returned.
    if (row + 1 < count() && y >= m_offsets[row] + height(row))
        ++row;
    return row;
}

std::pair<int, int> ConfirmationListLayout::rowsIn(int top, int bottom) const
{
    if (m_offsets.isEmpty() || bottom <= top)
        return {0, 0};
    const int first = rowAt(std::max(0, top));
    int last = first;
    while (last < count() && m_offsets[last] < bottom)
        ++last;
    return {first, std::max(first, last)};
}

} // namespace vantorel
