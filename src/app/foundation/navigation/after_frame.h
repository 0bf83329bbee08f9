#pragma once

#include <functional>

class QObject;

namespace vantorel {

// Runs the step once the current event has been handled and painted, and only while the
// context object still exists.
void runAfterFrame(QObject *context, std::function<void()> step);

} // namespace vantorel
