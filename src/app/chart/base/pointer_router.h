#pragma once

#include <functional>
#include <set>
#include <vector>

#include "chart/base/chart_pointer_event.h"

namespace vantorel {

// Hands every pointer event of a pane to its listeners, front to back (the drawing layer
// first, then the feature's handlers, then the chart's own pan and touch). A listener may
// claim a gesture at its Down; listeners that yield to claims then see nothing of that
// pointer until its gesture ends.
class PointerRouter
{
public:
    // Returns true to claim the gesture; only a Down can claim.
    using Handler = std::function<bool(const ChartPointerEvent &)>;

    int addListener(Handler handler, bool yieldsToClaims = false);
    void removeListener(int token);

    void dispatch(const ChartPointerEvent &event);
    bool claimed(int pointerId) const { return m_claimed.contains(pointerId); }

private:
    struct Listener
    {
        int token;
        Handler handler;
        bool yieldsToClaims;
    };
    std::vector<Listener> m_listeners;
    std::set<int> m_claimed;
    int m_nextToken = 1;
};

} // namespace vantorel
