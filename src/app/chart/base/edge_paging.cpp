/*
 * Decides when a move of the view or a drag should ask for older data. EdgePagingArm follows the
 * view's offset and fires when it comes back to within 1 of zero. EdgePullTracker adds up the
 * moves of the one pointer given to begin, until reset.
 */
#include "chart/base/edge_paging.h"

#include <cmath>

#include "chart/base/pointer_tests.h"

namespace vantorel {

bool EdgePagingArm::onTransform(bool zoomMoved, double translateX)
{
    if (zoomMoved) {
        m_armed = false;
        return false;
    }
    // A non-finite offset leaves the arm as it was.
    if (!std::isfinite(translateX))
        return false;
    if (std::abs(translateX) > 1.0) {
        m_armed = true;
        return false;
    }
    if (!m_armed)
        return false;
    m_armed = false;
    return true;
}

void EdgePullTracker::begin(int pointerId)
{
    m_pointer = pointerId;
    m_distance = 0.0;
    m_fired = false;
}

void EdgePullTracker::reset()
{
    m_pointer = -1;
    m_distance = 0.0;
    m_fired = false;
}

bool EdgePullTracker::onMove(int pointerId, PointerKind kind, int buttons, double dx, double translateX)
{
    if (pointerId != m_pointer || m_pointer < 0)
        return false;
    if (!isPrimaryPointer(kind, buttons)) {
        // The primary button went up without a release reaching us.
        reset();
        return false;
    }
    // Added before the fired test, so dragDistance keeps up after the pull.
    if (std::isfinite(dx))
        m_distance += dx;
    if (m_fired)
        return false;
    if (!isHorizontalPanStart(m_distance, translateX, m_allowance))
        return false;
    m_fired = true;
    return true;
}

} // namespace vantorel
