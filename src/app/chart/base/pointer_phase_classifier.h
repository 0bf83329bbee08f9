#pragma once

#include <map>

#include "chart/base/chart_pointer_event.h"

namespace vantorel {

// Turns raw presses, moves and releases into the phases a chart reacts to: a press becomes a
// pan once it has moved the drag distance, a long press when held still for 500 ms (the host
// runs the timer and calls longPressDue).
class PointerPhaseClassifier
{
public:
    static constexpr int kLongPressMs = 500;

    explicit PointerPhaseClassifier(double dragDistance = 10.0) : m_dragDistance(dragDistance) {}

    ChartPointerEvent press(ChartPointerEvent raw);
    ChartPointerEvent move(ChartPointerEvent raw);
    ChartPointerEvent release(ChartPointerEvent raw);
    ChartPointerEvent cancel(ChartPointerEvent raw);
    // The mouse left the pane.
    ChartPointerEvent leave(ChartPointerEvent raw);
    // The long-press timer of this pointer fired; none unless it is still held where it went down.
    bool longPressDue(int id, ChartPointerEvent *out);

    bool isPressed(int id) const { return m_pressed.contains(id); }

private:
    struct Press
    {
        ChartPointerEvent down;
        ChartPointerEvent last;
        bool panning = false;
        bool longPress = false;
    };
    std::map<int, Press> m_pressed;
    double m_dragDistance;
};

} // namespace vantorel
