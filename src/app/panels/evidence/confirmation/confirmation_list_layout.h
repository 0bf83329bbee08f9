#pragma once

#include <QHash>
#include <QList>

namespace vantorel {

// Where each card of the Candidates list stands: collapsed cards share one height for the
// width, open ones have their own, and cards sit gap apart. Offsets are cumulative, so a scroll
// position finds its first card by binary search.
class ConfirmationListLayout final
{
public:
    // heights: the open cards' heights by row position; any other row is collapsed.
    void build(int count, int collapsedHeight, int gap, const QHash<int, int> &heights);
    int count() const { return int(m_offsets.size()); }
    int top(int row) const { return m_offsets[row]; }
    int height(int row) const;
    int totalHeight() const { return m_total; }
    // The first row whose card reaches below y (clamped to the rows there are).
    int rowAt(int y) const;
    // [first, last) of the rows that meet the band from top to bottom.
    std::pair<int, int> rowsIn(int top, int bottom) const;

private:
    QList<int> m_offsets;
    QHash<int, int> m_heights;
    int m_collapsed = 0;
    int m_gap = 0;
    int m_total = 0;
};

} // namespace vantorel
