/*
 * Remembers which widget of a container had the focus and finds it a successor after a rebuild.
 * The constructor records the widget and its name, lookForRebuilt() may swap in other names, and
 * restore() tries the old widget, then the names, then the fallback. Guarded pointers hold the
 * widgets, so those deleted by the rebuild read as null.
 */
#include "foundation/widgets/focus_keeper.h"

namespace vantorel {

FocusKeeper::FocusKeeper(QWidget *container, Capture capture)
    : m_container(container)
{
    QWidget *focus = container ? container->window()->focusWidget() : nullptr;
    if (!focus || !container->isAncestorOf(focus))
        return;
    m_holds = true;
    m_was = focus;
    if (!focus->objectName().isEmpty())
        m_names = {focus->objectName()};
    if (capture == Capture::Park)
        focus->clearFocus();
}

// Call it before the rebuild: whatever bears the names at this moment is marked stale, and new
// widgets already in place would be passed over too.
void FocusKeeper::lookForRebuilt(QStringList names)
{
    m_rebuiltOnly = true;
    m_names = std::move(names);
    m_stale.clear();
    if (!m_holds || !m_container)
        return;
    m_stale.append(m_was);
    for (const QString &name : std::as_const(m_names)) {
        for (QWidget *widget : m_container->findChildren<QWidget *>(name))
            m_stale.append(widget);
    }
}

bool FocusKeeper::takesFocus(const QWidget *widget, const QWidget *container)
{
    // Visibility is asked relative to the window, so a widget still counts while the window itself
    // is not shown.
    return widget && container && container->isAncestorOf(widget) && widget->isVisibleTo(container->window()) &&
           widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus);
}

QWidget *FocusKeeper::firstControl(const QWidget *container)
{
    if (!container)
        return nullptr;
    // The search follows the object tree, which can differ from the tab order.
    for (QWidget *widget : container->findChildren<QWidget *>()) {
        if (takesFocus(widget, container))
            return widget;
    }
    return nullptr;
}

FocusKeeper::Outcome FocusKeeper::restore(Qt::FocusReason reason)
{
    if (!m_holds || !m_container)
        return Outcome::Nothing;
    // Moved out of the container on purpose while the rebuild ran: not taken back.
    QWidget *now = m_container->window()->focusWidget();
    if (now && !m_container->isAncestorOf(now))
        return Outcome::Nothing;
    QWidget *target = nullptr;
    if (!m_rebuiltOnly && takesFocus(m_was, m_container))
        target = m_was;
    // Without lookForRebuilt() there is nothing to wait for, so a failed search goes straight to
    // the fallback.
    bool rebuilt = !m_rebuiltOnly;
    for (qsizetype i = 0; !target && i < m_names.size(); ++i) {
        for (QWidget *widget : m_container->findChildren<QWidget *>(m_names.at(i))) {
            if (m_stale.contains(widget))
                continue;
            rebuilt = true;
            if (takesFocus(widget, m_container)) {
                target = widget;
                break;
            }
        }
    }
    // Until the named widgets are made anew only the old ones are there.
    if (!rebuilt)
        return Outcome::Waiting;
    if (!target && m_fallback)
        target = m_fallback();
    // Waiting returned earlier and may be retried; from here on the keeper is spent, and another
    // restore() gives Nothing.
    m_holds = false;
    if (!target || !target->isEnabled())
        return Outcome::Nothing;
    target->setFocus(reason);
    return Outcome::Given;
}

} // namespace vantorel
