/*
 * Judges by the window first and only then by the view; without a view the answer is true.
 */
#include "alerts/panel_visibility.h"

#include <QWidget>

namespace vantorel {

bool panelVisibilityOf(const QWidget *view)
{
    if (!view)
        return true;
    const QWidget *window = view->window();
    if (!window->isVisible())
        return true;
    if (window->isMinimized())
        return false;
    return view->isVisible();
}

} // namespace vantorel
