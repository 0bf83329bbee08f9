/*
 * Picks the height of a panel's box from its minimum and the room left.
 */
#include "dashboard/hosting/panel_height.h"

namespace vantorel {
namespace {
constexpr int kNarrowWindowBelow = 700;
} // namespace

int fitPanelHeight(int minimum, std::optional<int> available, int reserve, int windowWidth)
{
    // With 400 available, reserve 20 and minimum 500, narrow windows get 380, wide ones 500.
    const int height = available.value_or(0) - reserve;
    if (height <= 0)
        return minimum;
    if (height > minimum)
        return height;
    return windowWidth < kNarrowWindowBelow ? height : minimum;
}

} // namespace vantorel
