#pragma once

#include <functional>

class QWidget;

namespace vantorel {

// How a view is left by the keyboard (Escape, Alt+Left): the navigator runs the back action of the
// nearest view around the focus that has one, and closes the top screen when none has. A view
// embedded in a page (a table's drill-down, the dashboard's detail page) sets one for its Back.
// An empty action removes it.
void setBackAction(QWidget *view, std::function<void()> action);

// Runs the back action of `from` or of its nearest ancestor below `stop` that has one and is
// shown; false when there is none.
bool runNearestBackAction(QWidget *from, const QWidget *stop);

} // namespace vantorel
