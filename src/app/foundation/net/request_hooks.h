#pragma once

#include <functional>

namespace vantorel {

// Process-wide actions of the request layer, each optional and called synchronously.
using RequestHook = std::function<void()>;

// Runs on every status 401; installed at start-up for the whole process.
void setUnauthorizedHook(RequestHook hook);
void runUnauthorizedHook();

// Runs after the base address changed to another region.
void setServerChangedHook(RequestHook hook);
void runServerChangedHook();

// Called on every slow or failed request; the root application registers its notice here.
void setSlowServerNotifier(RequestHook notifier);
void notifySlowServer();

} // namespace vantorel
