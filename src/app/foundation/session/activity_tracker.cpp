/*
 * Turns focus and minimise reports into an active flag, and a single-shot timer turns lasting
 * inactivity into an idle flag. Every report ends in setActive(), which starts or cancels the
 * countdown; onIdleTimer() completes it.
 */
#include "foundation/session/activity_tracker.h"

#include <QTimer>

namespace vantorel {

ActivityTracker &ActivityTracker::instance()
{
    static ActivityTracker *tracker = new ActivityTracker();
    return *tracker;
}

ActivityTracker::ActivityTracker(QObject *parent)
    : QObject(parent)
    , m_idleTimer(new QTimer(this))
{
    m_idleTimer->setSingleShot(true);
    m_idleTimer->setInterval(kIdleDelayMs);
    connect(m_idleTimer, &QTimer::timeout, this, &ActivityTracker::onIdleTimer);
}

ActivityTracker::~ActivityTracker() = default;

void ActivityTracker::setActive(bool active)
{
    // A repeated inactive report leaves here, so it does not restart the countdown: idle is
    // measured from the first loss of focus.
    if (active == m_active)
        return;
    m_active = active;
    m_idleTimer->stop();
    m_idlePending = false;
    if (!active) {
        m_idlePending = true;
        m_idleTimer->start();
        return;
    }
    if (m_idle) {
        m_idle = false;
        Q_EMIT changed();
    }
}

void ActivityTracker::setWindowState(bool focused, bool minimised)
{
    m_windowShown = !minimised;
    setActive(focused && !minimised);
}

void ActivityTracker::onApplicationStateChanged(Qt::ApplicationState state)
{
    m_windowShown = state == Qt::ApplicationActive || state == Qt::ApplicationInactive;
    setActive(state == Qt::ApplicationActive);
}

void ActivityTracker::onIdleTimer()
{
    // A direct call counts only while a countdown is pending, and uses it up, so the timer cannot
    // report the same idle period again.
    if (!m_idlePending)
        return;
    m_idlePending = false;
    m_idleTimer->stop();
    if (m_active || m_idle)
        return;
    m_idle = true;
    Q_EMIT changed();
}

} // namespace vantorel
