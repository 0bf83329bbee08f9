#pragma once

#include <algorithm>

namespace vantorel {

// How much of a pane must be painted again: Cursor repaints the overlay over the cached base,
// Light converts the visible slice again and repaints the base, Full also rebuilds the items.
enum class InvalidationLevel { None, Cursor, Light, Full };

constexpr InvalidationLevel merge(InvalidationLevel a, InvalidationLevel b)
{
    return std::max(a, b);
}

} // namespace vantorel
