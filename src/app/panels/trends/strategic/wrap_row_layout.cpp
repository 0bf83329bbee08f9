/*
 * Lays items out from left to right and starts a new row when the next one does not fit. arrange
 * does the work in a single routine: it returns the height needed for a width and, with apply set,
 * also places the items, so measuring and placing follow the same row breaks. Items that report
 * themselves empty take neither room nor spacing.
 */
#include "panels/trends/strategic/wrap_row_layout.h"

#include <algorithm>

#include <QWidget>

namespace vantorel {

WrapRowLayout::WrapRowLayout(QWidget *parent, int horizontalSpacing, int verticalSpacing)
    : QLayout(parent)
    , m_hSpacing(horizontalSpacing)
    , m_vSpacing(verticalSpacing)
{
    setContentsMargins(0, 0, 0, 0);
}

// The layout owns its items; takeAt hands each one over and returns null once the list is empty,
// which ends the loop.
WrapRowLayout::~WrapRowLayout()
{
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void WrapRowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

QLayoutItem *WrapRowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index);
}

// An item asks for at most 80 in width here, so one with a minimum of 120 does not keep the layout
// from narrowing; arrange wraps or squeezes instead.
QSize WrapRowLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem *item : m_items) {
        if (!item->isEmpty())
            size = size.expandedTo(QSize(std::min(item->minimumSize().width(), 80), item->minimumSize().height()));
    }
    return size;
}

// The preferred size is that of one unwrapped row.
QSize WrapRowLayout::sizeHint() const
{
    int width = 0;
    int height = 0;
    for (const QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        width += item->sizeHint().width() + (width > 0 ? m_hSpacing : 0);
        height = std::max(height, item->sizeHint().height());
    }
    return {width, height};
}

void WrapRowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int WrapRowLayout::arrange(const QRect &rect, bool apply) const
{
    const int available = std::max(1, rect.width());
    int top = rect.y();
    int index = 0;
    const int total = count();
    bool any = false;
    while (index < total) {
        int rowWidth = 0;
        int rowHeight = 0;
        int end = index;
        while (end < total) {
            const QLayoutItem *item = m_items.at(end);
            if (item->isEmpty()) {
                ++end;
                continue;
            }
            const int w = std::min(item->sizeHint().width(), available);
            const int next = rowWidth == 0 ? w : rowWidth + m_hSpacing + w;
            // The first item of a row is taken whatever its width. With 200 available and a
            // spacing of 8, widths 90, 90 and 60 run to 90, 188 and 256, so the third opens a new
            // row.
            if (rowWidth > 0 && next > available)
                break;
            rowWidth = next;
            const int h = item->hasHeightForWidth() ? item->heightForWidth(w) : item->sizeHint().height();
            rowHeight = std::max(rowHeight, h);
            ++end;
        }
        // Only a run to the end of the list leaves the width at 0, so nothing is left to place.
        if (rowWidth == 0)
            break;
        if (any)
            top += m_vSpacing;
        any = true;
        if (apply) {
            int x = rect.x();
            for (int i = index; i < end; ++i) {
                QLayoutItem *item = m_items.at(i);
                if (item->isEmpty())
                    continue;
                const int w = std::min(item->sizeHint().width(), available);
                const int h = item->hasHeightForWidth() ? item->heightForWidth(w) : item->sizeHint().height();
                // Centres a lower item within its row.
                item->setGeometry(QRect(x, top + (rowHeight - h) / 2, w, h));
                x += w + m_hSpacing;
            }
        }
        top += rowHeight;
        index = end;
    }
    return top - rect.y();
}

} // namespace vantorel
