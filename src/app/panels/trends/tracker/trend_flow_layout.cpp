/*
 * Lays items out from left to right and starts a new line when the next one does not fit. arrange
 * holds all the line breaking; setGeometry uses it to place items, and without the apply flag it
 * only returns the height needed. The layout owns its items from addItem until takeAt hands them
 * out.
 */
#include "panels/trends/tracker/trend_flow_layout.h"

#include <algorithm>

#include <QWidget>

namespace vantorel {

TrendFlowLayout::TrendFlowLayout(int horizontalSpacing, int verticalSpacing, QWidget *parent)
    : QLayout(parent)
    , m_hSpacing(horizontalSpacing)
    , m_vSpacing(verticalSpacing)
{
    setContentsMargins(0, 0, 0, 0);
}

TrendFlowLayout::~TrendFlowLayout()
{
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void TrendFlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

// Null for an index out of range is what ends the destructor's loop.
QLayoutItem *TrendFlowLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

// Items can wrap, so the largest single item sets the minimum, not their sum.
QSize TrendFlowLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem *item : m_items)
        size = size.expandedTo(item->minimumSize());
    return size;
}

void TrendFlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int TrendFlowLayout::arrange(const QRect &rect, bool apply) const
{
    int y = rect.y();
    qsizetype lineStart = 0;
    while (lineStart < m_items.size()) {
        // Gather one line, then place it centred on its tallest item.
        int width = 0;
        int height = 0;
        qsizetype end = lineStart;
        for (; end < m_items.size(); ++end) {
            const QLayoutItem *item = m_items[end];
            // Empty items, such as hidden widgets, take neither width nor spacing.
            if (item->isEmpty())
                continue;
            const QSize hint = item->sizeHint();
            const int next = width == 0 ? hint.width() : width + m_hSpacing + hint.width();
            // The first item is accepted even if too wide. With width 100, spacing 6 and items of
            // 40, the sums are 40, 86 and 132, so the third wraps.
            if (width > 0 && next > rect.width())
                break;
            width = next;
            height = std::max(height, hint.height());
        }
        if (end == lineStart)
            ++end;
        if (apply) {
            int x = rect.x();
            for (qsizetype i = lineStart; i < end; ++i) {
                QLayoutItem *item = m_items[i];
                if (item->isEmpty())
                    continue;
                const QSize hint = item->sizeHint();
                // An item wider than the whole line is cut to the line's width.
                const int w = std::min(hint.width(), rect.width());
                item->setGeometry(QRect(x, y + (height - hint.height()) / 2, w, hint.height()));
                x += w + m_hSpacing;
            }
        }
        y += height;
        lineStart = end;
        if (lineStart < m_items.size())
            y += m_vSpacing;
    }
    return y - rect.y();
}

} // namespace vantorel
