#pragma once

#include "chart/base/chart_pointer_event.h"

namespace vantorel {

// Touch and stylus pointers always count; a mouse only while its primary button is down.
bool isPrimaryPointer(PointerKind kind, int buttons);

// A drag of at least 8 px towards older data while the oldest sample sits within `allowance`
// of the left edge. Any non-finite input, or a negative allowance, is no pan start.
bool isHorizontalPanStart(double dragDistance, double translateX, double allowance = 1.0);

} // namespace vantorel
