/*
 * Reduces window reports to one shared state and signals only real changes, storing the state
 * before the signal so that listeners can read it back.
 */
#include "foundation/session/app_lifecycle.h"

namespace vantorel {

AppLifecycle &AppLifecycle::instance()
{
    static AppLifecycle lifecycle;
    return lifecycle;
}

AppLifecycle::AppLifecycle(QObject *parent)
    : QObject(parent)
{
}

AppLifecycle::~AppLifecycle() = default;

void AppLifecycle::setState(AppLifecycleState state)
{
    if (state == m_state)
        return;
    m_state = state;
    Q_EMIT changed(state);
}

void AppLifecycle::setWindowState(bool visible, bool minimised, bool applicationActive)
{
    // Being out of sight outweighs focus: visible, minimised and active together still give
    // Hidden.
    if (!visible || minimised)
        setState(AppLifecycleState::Hidden);
    else
        setState(applicationActive ? AppLifecycleState::Resumed : AppLifecycleState::Inactive);
}

} // namespace vantorel
