/*
 * Wraps items into rows by their size hints. One routine both measures and places:
 * heightForWidth() runs it without touching the items and setGeometry() runs it to move them, so
 * the two agree on where rows break at a given width. Items that report themselves empty, such as
 * hidden widgets, take no room or spacing. The layout owns its items and deletes them at its end.
 */
#include "foundation/widgets/centered_flow_layout.h"

#include <QWidget>

namespace vantorel {

CenteredFlowLayout::CenteredFlowLayout(QWidget *parent, int horizontalSpacing, int verticalSpacing)
    : QLayout(parent)
    , m_hSpacing(horizontalSpacing)
    , m_vSpacing(verticalSpacing)
{
    setContentsMargins(0, 0, 0, 0);
}

CenteredFlowLayout::~CenteredFlowLayout()
{
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void CenteredFlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

int CenteredFlowLayout::count() const
{
    return static_cast<int>(m_items.size());
}

QLayoutItem *CenteredFlowLayout::itemAt(int index) const
{
    return m_items.value(index);
}

QLayoutItem *CenteredFlowLayout::takeAt(int index)
{
    // QLayout expects null past the end, not an assertion; the destructor's loop also stops on it.
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

Qt::Orientations CenteredFlowLayout::expandingDirections() const
{
    return {};
}

bool CenteredFlowLayout::hasHeightForWidth() const
{
    return true;
}

int CenteredFlowLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

QSize CenteredFlowLayout::minimumSize() const
{
    // The narrowest case is one item to a row, so this is the largest single item and not a sum;
    // heightForWidth() tells the height of the wrapped rows.
    QSize size;
    for (const QLayoutItem *item : m_items)
        size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize CenteredFlowLayout::sizeHint() const
{
    // The hint puts everything in one row: three items 50 wide with a spacing of 4 give 158.
    int width = 0;
    int height = 0;
    for (const QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        width += item->sizeHint().width() + (width > 0 ? m_hSpacing : 0);
        height = std::max(height, item->sizeHint().height());
    }
    const QMargins margins = contentsMargins();
    return {width + margins.left() + margins.right(), height + margins.top() + margins.bottom()};
}

void CenteredFlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int CenteredFlowLayout::arrange(const QRect &rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    int top = area.y();
    int index = 0;
    const int total = count();
    while (index < total) {
        // Gather one row, then centre it.
        int rowWidth = 0;
        int rowHeight = 0;
        int end = index;
        while (end < total) {
            const QLayoutItem *item = m_items.at(end);
            if (item->isEmpty()) {
                ++end;
                continue;
            }
            // An item wider than the area is cut to the area's width and so fills a row alone.
            const int w = std::min(item->sizeHint().width(), area.width());
            const int next = rowWidth == 0 ? w : rowWidth + m_hSpacing + w;
            // In an area 100 wide with a spacing of 4, items of 40, 40 and 30 reach 40, 84 and
            // 118, so the third starts a new row; the first row then starts (100 - 84) / 2 = 8
            // from the left.
            if (rowWidth > 0 && next > area.width())
                break;
            rowWidth = next;
            rowHeight = std::max(rowHeight, item->sizeHint().height());
            ++end;
        }
        if (apply) {
            int x = area.x() + (m_centred ? std::max(0, (area.width() - rowWidth) / 2) : 0);
            for (int i = index; i < end; ++i) {
                QLayoutItem *item = m_items.at(i);
                if (item->isEmpty())
                    continue;
                const int w = std::min(item->sizeHint().width(), area.width());
                item->setGeometry(QRect(x, top, w, rowHeight));
                x += w + m_hSpacing;
            }
        }
        top += rowHeight;
        index = end;
        // The gathering loop leaves a row early only at a non-empty item, so the spacing falls
        // between rows and not after the last.
        if (index < total)
            top += m_vSpacing;
    }
    const QMargins margins = contentsMargins();
    // The top margin is already in top through area.y(); only the bottom one is missing.
    return top - rect.y() + margins.bottom();
}

} // namespace vantorel
