/*
 * Places items from left to right and starts a new row when the next one would pass the right
 * edge. Measuring and placing share arrange(): heightForWidth runs it without moving anything and
 * setGeometry runs it with the items moved, so both break the rows at the same points for a given
 * width. The layout owns its items until takeAt hands one out.
 */
#include "panels/evidence/confirmation/start_flow_layout.h"

#include <algorithm>

#include <QWidget>

namespace vantorel {

StartFlowLayout::StartFlowLayout(QWidget *parent, int horizontalSpacing, int verticalSpacing)
    : QLayout(parent)
    , m_hSpacing(horizontalSpacing)
    , m_vSpacing(verticalSpacing)
{
    setContentsMargins(0, 0, 0, 0);
}

StartFlowLayout::~StartFlowLayout()
{
    // takeAt gives null once the list is empty, which ends the loop.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void StartFlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

QLayoutItem *StartFlowLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

int StartFlowLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

QSize StartFlowLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem *item : m_items)
        size = size.expandedTo(item->minimumSize());
    return size;
}

QSize StartFlowLayout::sizeHint() const
{
    int width = 0;
    int height = 0;
    for (const QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        width += item->sizeHint().width() + (width ? m_hSpacing : 0);
        height = std::max(height, item->sizeHint().height());
    }
    return {width, height};
}

void StartFlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int StartFlowLayout::arrange(const QRect &rect, bool apply) const
{
    int x = rect.x();
    int y = rect.y();
    int lineHeight = 0;
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        // An item wider than the layout is cut to the layout's width, so it cannot stick out.
        const QSize hint = item->sizeHint().boundedTo(QSize(rect.width(), QWIDGETSIZE_MAX));
        // rect.right() is x + width - 1, hence the + 1. In a width of 100 with a gap of 6, items
        // of 50 and 44 end at exactly 100 and share a row, while 50 and 45 wrap. The first item of
        // a row stays where it is.
        if (x > rect.x() && x + hint.width() > rect.right() + 1) {
            x = rect.x();
            y += lineHeight + m_vSpacing;
            lineHeight = 0;
        }
        if (apply)
            item->setGeometry(QRect(QPoint(x, y), hint));
        x += hint.width() + m_hSpacing;
        lineHeight = std::max(lineHeight, hint.height());
    }
    return y + lineHeight - rect.y();
}

} // namespace vantorel
