/*
 * Passes each event to the listeners in the order they were added and remembers which pointers are
 * claimed.
 */
#include "chart/base/pointer_router.h"

#include <algorithm>

namespace vantorel {

int PointerRouter::addListener(Handler handler, bool yieldsToClaims)
{
    const int token = m_nextToken++;
    m_listeners.push_back({token, std::move(handler), yieldsToClaims});
    return token;
}

void PointerRouter::removeListener(int token)
{
    std::erase_if(m_listeners, [token](const Listener &l) { return l.token == token; });
}

void PointerRouter::dispatch(const ChartPointerEvent &event)
{
    // Drops a claim left by an earlier gesture of the same id.
    if (event.phase == PointerPhase::Down)
        m_claimed.erase(event.id);
    // A listener may remove itself or others while handling; walk a copy.
    const std::vector<Listener> listeners = m_listeners;
    for (const Listener &l : listeners) {
        if (l.yieldsToClaims && m_claimed.contains(event.id))
            continue;
        // A claim works at once: yielding listeners further down already miss this Down, while
        // those before have seen it.
        const bool claims = l.handler(event);
        if (claims && event.phase == PointerPhase::Down)
            m_claimed.insert(event.id);
    }
    if (!continuesInteraction(event.phase))
        m_claimed.erase(event.id);
}

} // namespace vantorel
