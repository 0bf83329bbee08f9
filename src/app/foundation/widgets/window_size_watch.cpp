/*
 * Tells a piece that lays out by its window's size when that window changes. An event filter on
 * the widget notices reparenting and showing, follow() then moves the resize watch to the current
 * window, and a resize there runs the callback. The constructor starts the watch without running
 * the callback.
 */
#include "foundation/widgets/window_size_watch.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>

namespace vantorel {

WindowSizeWatch::WindowSizeWatch(QWidget *widget, std::function<void()> onChange)
    : QObject(widget)
    , m_widget(widget)
    , m_onChange(std::move(onChange))
{
    m_widget->installEventFilter(this);
    follow();
}

int WindowSizeWatch::windowWidth() const
{
    return m_widget->window()->width();
}

void WindowSizeWatch::follow()
{
    QWidget *top = m_widget->window();
    if (top == m_window)
        return;
    // When the widget is its own window, both roles share one filter, and removing it would also
    // end the ParentChange and Show notices.
    if (m_window && m_window != m_widget)
        m_window->removeEventFilter(this);
    m_window = top;
    if (m_window != m_widget)
        m_window->installEventFilter(this);
}

bool WindowSizeWatch::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == m_widget && (type == QEvent::ParentChange || type == QEvent::Show)) {
        // Ancestors may have moved since the last look: the window is only certain once shown.
        follow();
        m_onChange();
    } else if (watched == m_window && type == QEvent::Resize) {
        m_onChange();
    }
    return QObject::eventFilter(watched, event);
}

QSizeF windowLayoutSize(const QWidget *widget)
{
    // A widget that is itself the window, or whose window has a zero side, gets the screen's
    // available size instead.
    const QWidget *top = widget->window();
    if (top && top != widget && !top->size().isEmpty())
        return top->size();
    if (const QScreen *screen = widget->screen())
        return screen->availableGeometry().size();
    return {1280, 800};
}

} // namespace vantorel
