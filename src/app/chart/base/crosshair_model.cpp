/*
 * Setters compare, store, then emit, so a directly connected slot already reads the new state.
 */
#include "chart/base/crosshair_model.h"

namespace vantorel {

CrosshairModel::CrosshairModel(QObject *parent) : QObject(parent) {}

void CrosshairModel::setSelectedIndex(std::optional<int> index)
{
    if (m_selectedIndex == index)
        return;
    m_selectedIndex = index;
    Q_EMIT selectionChanged();
}

void CrosshairModel::setPointer(const std::optional<CrosshairPointer> &pointer)
{
    if (m_pointer == pointer)
        return;
    m_pointer = pointer;
    Q_EMIT cursorChanged();
}

void CrosshairModel::setTimeTag(const std::optional<CrosshairTimeTag> &tag)
{
    if (m_timeTag == tag)
        return;
    m_timeTag = tag;
    Q_EMIT cursorChanged();
}

void CrosshairModel::clear()
{
    // Taken before the resets, so dropping both parts costs one cursorChanged, and none if both
    // were empty; its listeners still see the old selection.
    const bool cursor = m_pointer || m_timeTag;
    m_pointer.reset();
    m_timeTag.reset();
    if (cursor)
        Q_EMIT cursorChanged();
    setSelectedIndex(std::nullopt);
}

} // namespace vantorel
