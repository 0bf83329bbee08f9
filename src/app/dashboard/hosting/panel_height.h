#pragma once

#include <optional>

namespace vantorel {

// The height of a panel's box: the available height less the reserve when that is more than the
// minimum; a narrow window (below 700) also takes a shorter positive height so the panel fits
// on screen, a wide one keeps the minimum and scrolls. No available height gives the minimum.
int fitPanelHeight(int minimum, std::optional<int> available, int reserve, int windowWidth);

} // namespace vantorel
