/*
 * Combines a view's own visibility with the application lifecycle into two answers, on screen and
 * focused. Both sources end in report(), which compares the answers with the last ones told and
 * signals only a difference.
 */
#include "foundation/session/on_screen_watch.h"

#include <QEvent>

namespace vantorel {

OnScreenWatch::OnScreenWatch(AppLifecycle *lifecycle, QObject *parent)
    : QObject(parent)
    , m_lifecycle(lifecycle ? lifecycle : &AppLifecycle::instance())
{
    connect(m_lifecycle, &AppLifecycle::changed, this, &OnScreenWatch::report);
    // The starting answers are recorded without a signal, so changed() tells only of later
    // changes.
    m_lastOnScreen = onScreen();
    m_lastFocused = focused();
}

OnScreenWatch::~OnScreenWatch() = default;

void OnScreenWatch::watchView(QObject *view)
{
    if (m_view)
        m_view->removeEventFilter(this);
    m_view = view;
    if (view)
        view->installEventFilter(this);
}

void OnScreenWatch::setShown(bool shown)
{
    m_shown = shown;
    report();
}

bool OnScreenWatch::onScreen() const
{
    if (!m_shown)
        return false;
    // The pointer clears itself if the lifecycle is destroyed; the view's own flag then decides
    // alone.
    if (!m_lifecycle)
        return true;
    const AppLifecycleState state = m_lifecycle->state();
    return state == AppLifecycleState::Resumed || state == AppLifecycleState::Inactive;
}

bool OnScreenWatch::focused() const
{
    return onScreen() && (!m_lifecycle || m_lifecycle->state() == AppLifecycleState::Resumed);
}

bool OnScreenWatch::eventFilter(QObject *watched, QEvent *event)
{
    // A minimised window sends spontaneous hide events; the lifecycle tells those apart.
    if (watched == m_view && !event->spontaneous()) {
        if (event->type() == QEvent::Show)
            setShown(true);
        else if (event->type() == QEvent::Hide)
            setShown(false);
    }
    return QObject::eventFilter(watched, event);
}

void OnScreenWatch::report()
{
    const bool now = onScreen();
    const bool nowFocused = focused();
    // Resumed to Inactive changes only focused(), Inactive to Hidden only onScreen(), and each
    // gives one signal; Hidden to Paused changes neither and gives none.
    if (now == m_lastOnScreen && nowFocused == m_lastFocused)
        return;
    m_lastOnScreen = now;
    m_lastFocused = nowFocused;
    Q_EMIT changed();
}

} // namespace vantorel
