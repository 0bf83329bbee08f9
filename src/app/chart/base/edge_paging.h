#pragma once

#include "chart/base/chart_pointer_event.h"

namespace vantorel {

// Asks for older data once each time the view comes back to the left edge: leaving the edge
// arms it, reaching the edge while armed fires and disarms, and any zoom disarms.
class EdgePagingArm
{
public:
    // True when this transform change should page.
    bool onTransform(bool zoomMoved, double translateX);
    void disarm() { m_armed = false; }
    bool armed() const { return m_armed; }

private:
    bool m_armed = false;
};

// The once-per-drag pull: a primary pointer dragged towards older data while the view already
// sits at the left edge.
class EdgePullTracker
{
public:
    explicit EdgePullTracker(double allowance = 1.0) : m_allowance(allowance) {}

    void begin(int pointerId);
    void reset();
    // True once per drag, at the move that makes the drag a pull.
    bool onMove(int pointerId, PointerKind kind, int buttons, double dx, double translateX);

    bool active() const { return m_pointer >= 0; }
    bool fired() const { return m_fired; }
    double dragDistance() const { return m_distance; }

private:
    double m_allowance;
    int m_pointer = -1;
    double m_distance = 0.0;
    bool m_fired = false;
};

} // namespace vantorel
