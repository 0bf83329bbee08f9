/*
 * Gathers the window's show, hide and state events and the application's focus changes into one
 * report(). Each report reads the current state afresh and passes it to both the tracker and the
 * lifecycle, so the order of the triggers does not matter.
 */
#include "foundation/session/activity_window_watch.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

#include "foundation/session/activity_tracker.h"
#include "foundation/session/app_lifecycle.h"

namespace vantorel {

ActivityWindowWatch::ActivityWindowWatch(QWidget *window, ActivityTracker &tracker)
    : QObject(window)
    , m_window(window)
    , m_tracker(tracker)
{
    window->installEventFilter(this);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this] { report(); });
}

ActivityWindowWatch::~ActivityWindowWatch() = default;

bool ActivityWindowWatch::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window
        && (event->type() == QEvent::WindowStateChange || event->type() == QEvent::Show
            || event->type() == QEvent::Hide))
        report();
    return QObject::eventFilter(watched, event);
}

void ActivityWindowWatch::report()
{
    if (!m_window)
        return;
    const bool applicationActive = QGuiApplication::applicationState() == Qt::ApplicationActive;
    // The tracker goes first: a direct listener of its changed() still sees the previous lifecycle
    // state.
    m_tracker.setWindowState(applicationActive, m_window->isMinimized());
    AppLifecycle::instance().setWindowState(m_window->isVisible(), m_window->isMinimized(), applicationActive);
}

} // namespace vantorel
