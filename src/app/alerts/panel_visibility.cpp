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
    return view->isVisible();
}

} // namespace vantorel
