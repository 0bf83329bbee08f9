/*
 * Lays out items in wrapping rows and reports the height a given width leads to. One routine,
 * place(), does the wrapping both for heightForWidth(), which only measures, and for
 * setGeometry(), which also moves the items, so the two agree for the same width. The layout owns
 * the items in its list, and an item that reports itself empty takes neither room nor a gap.
 */
#include "foundation/widgets/wrap_row_layout.h"

#include <algorithm>

#include <QWidget>

namespace vantorel {
namespace {
QSize preferred(const QLayoutItem *item)
{
    // The maximum is applied last, so it wins if an item's minimum is larger.
    return item->sizeHint().expandedTo(item->minimumSize()).boundedTo(item->maximumSize());
}
} // namespace

WrapRowLayout::WrapRowLayout(QWidget *parent, int horizontalSpacing, int verticalSpacing)
    : QLayout(parent)
    , m_hSpacing(horizontalSpacing)
    , m_vSpacing(verticalSpacing)
{
    setContentsMargins(0, 0, 0, 0);
}

WrapRowLayout::~WrapRowLayout()
{
    // takeAt() gives null once the list is empty, which ends the loop. Deleting a QWidgetItem
    // leaves its widget alive.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void WrapRowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

void WrapRowLayout::insertWidget(int index, QWidget *widget)
{
    addChildWidget(widget);
    // An index below 0 inserts in front and one past the end appends. Unlike addItem(), this path
    // invalidates the layout itself, so cached sizes are dropped.
    m_items.insert(std::clamp(index, 0, int(m_items.size())), new QWidgetItem(widget));
    invalidate();
}

int WrapRowLayout::count() const
{
    return int(m_items.size());
}

QLayoutItem *WrapRowLayout::itemAt(int index) const
{
    // An index out of range gives null, which is how Qt's own walk over a layout finds the end.
    return m_items.value(index);
}

QLayoutItem *WrapRowLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

Qt::Orientations WrapRowLayout::expandingDirections() const
{
    return {};
}

int WrapRowLayout::heightForWidth(int width) const
{
    return place(QRect(0, 0, width, 0), false);
}

QSize WrapRowLayout::minimumSize() const
{
    // One item a row at the narrowest; an item may shrink to its own minimum.
    QSize size;
    for (const QLayoutItem *item : m_items) {
        if (!item->isEmpty())
            size = size.expandedTo(item->minimumSize());
    }
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize WrapRowLayout::sizeHint() const
{
    // Everything on one row.
    int width = 0;
    int height = 0;
    for (const QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize size = preferred(item);
        width += (width ? m_hSpacing : 0) + size.width();
        height = std::max(height, size.height());
    }
    const QMargins m = contentsMargins();
    return {width + m.left() + m.right(), height + m.top() + m.bottom()};
}

void WrapRowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    place(rect, true);
}

int WrapRowLayout::place(const QRect &rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    // The row counts as at least 1 pixel wide, even when the margins use up the whole rectangle.
    const int right = area.left() + std::max(1, area.width());
    int y = area.top();
    int total = 0;
    int rowCount = 0;
    QList<std::pair<QLayoutItem *, QSize>> row;
    // Closes the pending row. Items are positioned only here, because centring needs the height of
    // the tallest item, known once the row is complete.
    const auto flush = [&] {
        if (row.isEmpty())
            return;
        int height = 0;
        for (const auto &[item, size] : row)
            height = std::max(height, size.height());
        if (apply) {
            int x = area.left();
            for (const auto &[item, size] : row) {
                const QRect cell(x, y + (height - size.height()) / 2, size.width(), size.height());
                item->setGeometry(cell);
                x += size.width() + m_hSpacing;
            }
        }
        y += height + m_vSpacing;
        // y moves past a gap after each row, but the total counts gaps only between rows: two rows
        // of 20 with a gap of 6 give 46, not 52.
        total += (rowCount ? m_vSpacing : 0) + height;
        ++rowCount;
        row.clear();
    };
    int x = area.left();
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        QSize size = preferred(item);
        size.setWidth(std::min(size.width(), std::max(1, area.width())));
        // x already includes the gap after the previous item. In a width of 100 with gaps of 8,
        // items of 40 start at 0 and 48; a third would end at 136, so it opens a new row. The
        // first item of a row skips this test.
        if (!row.isEmpty() && x + size.width() > right) {
            flush();
            x = area.left();
        }
        row.append({item, size});
        x += size.width() + m_hSpacing;
    }
    // The last row is still pending when the loop ends.
    flush();
    const QMargins m = contentsMargins();
    return total + m.top() + m.bottom();
}

} // namespace vantorel
