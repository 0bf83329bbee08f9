/*
 * Keeps three optional process-wide callbacks in one shared static object. A setter overwrites its
 * slot, and the matching run function calls whatever the slot holds at that moment, or does
 * nothing when it is empty.
 */
#include "foundation/net/request_hooks.h"

namespace vantorel {
namespace {
struct Hooks
{
    RequestHook unauthorized;
    RequestHook serverChanged;
    RequestHook slowServer;
};

// Built on first use, so it is ready even for a caller that runs during static initialisation.
Hooks &hooks()
{
    static Hooks value;
    return value;
}

void run(const RequestHook &hook)
{
    // Copy first: the hook may replace itself.
    if (const RequestHook copy = hook)
        copy();
}
} // namespace

void setUnauthorizedHook(RequestHook hook)
{
    hooks().unauthorized = std::move(hook);
}

void runUnauthorizedHook()
{
    run(hooks().unauthorized);
}

void setServerChangedHook(RequestHook hook)
{
    hooks().serverChanged = std::move(hook);
}

void runServerChangedHook()
{
    run(hooks().serverChanged);
}

void setSlowServerNotifier(RequestHook notifier)
{
    hooks().slowServer = std::move(notifier);
}

void notifySlowServer()
{
    run(hooks().slowServer);
}

} // namespace vantorel
