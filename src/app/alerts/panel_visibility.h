#pragma once

class QWidget;

namespace vantorel {

// Whether a view may run periodic work now: false while it is kept alive off screen (under
// another full page, on a tab not shown) or its window is minimised, true otherwise, also before
// its window has been shown at all, when there is no place on screen to judge by.
bool panelVisibilityOf(const QWidget *view);

} // namespace vantorel
