#include "foundation/session/activity_window_watch.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

#include "foundation/session/activity_tracker.h"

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
    if (watched == m_window && event->type() == QEvent::WindowStateChange)
        report();
    return QObject::eventFilter(watched, event);
}

void ActivityWindowWatch::report()
{
    if (!m_window)
        return;
    m_tracker.setWindowState(QGuiApplication::applicationState() == Qt::ApplicationActive,
                             m_window->isMinimized());
}

} // namespace vantorel
