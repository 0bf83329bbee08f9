/*
 * Holds two stateless checks on pointer input, one for the pointer and its buttons and one for the
 * start of a pan.
 */
#include "chart/base/pointer_tests.h"

#include <cmath>

namespace vantorel {

bool isPrimaryPointer(PointerKind kind, int buttons)
{
    if (kind != PointerKind::Mouse)
        return true;
    return (buttons & kPrimaryButton) != 0;
}

bool isHorizontalPanStart(double dragDistance, double translateX, double allowance)
{
    if (!std::isfinite(dragDistance) || !std::isfinite(translateX) || !std::isfinite(allowance) || allowance < 0.0)
        return false;
    // The distance is signed, so -20 never passes.
    return std::abs(translateX) <= allowance && dragDistance >= 8.0;
}

} // namespace vantorel
