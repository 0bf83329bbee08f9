#pragma once

#include <chrono>
#include <functional>

class QWidget;

namespace vantorel {

// Runs the step once, on the turn of the event loop after the widget first paints, so that work
// the first picture does not need (requests, worker start-up) does not hold it back. A widget that
// is not painted within `latest` (hidden, or off screen) gets the step then. Nothing runs once the
// widget has gone.
void runAfterFirstPaint(QWidget *widget, std::function<void()> step,
                        std::chrono::milliseconds latest = std::chrono::milliseconds(500));

} // namespace vantorel
