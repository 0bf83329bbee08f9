#pragma once

#include <exception>

class QWidget;

namespace vantorel {

// Shows the localised text of a failure alone, without the "Error: " prefix, in a message bar for
// 4 s, only while the screen that started the work still exists.
void showApiErrorSnack(const QWidget *screen, const std::exception &error);

} // namespace vantorel
