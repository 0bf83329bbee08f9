#pragma once

#include <functional>

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace vantorel {

// Keeps the keyboard focus inside a container across a rebuild of what the container shows.
// Made before the rebuild, it notes the focused widget (the window's focus child, so a rebuild
// under an open dialog counts too). Parked, the focus is taken off at once: a focused widget that
// the rebuild hides would hand the focus on from inside the rebuild, to whatever comes next.
// restore() gives it back to the same widget when it survived, else to a widget of its name in
// the container, else to the caller's fallback. Focus someone moved out of the container stays.
class FocusKeeper final
{
    Q_DISABLE_COPY_MOVE(FocusKeeper)
public:
    enum class Capture { Park, Keep };
    enum class Outcome {
        Given,    // the focus went back (or had stayed) in the container, or to the fallback
        Waiting,  // none of the names looked for is rebuilt yet; restore() again later
        Nothing,  // the focus was not in the container, went elsewhere, or found no taker
    };

    explicit FocusKeeper(QWidget *container, Capture capture = Capture::Park);

    // Whether the focus was in the container when this was made.
    bool holds() const { return m_holds; }
    QWidget *focused() const { return m_was; }

    // Names to look for in place of the focused widget's own, best first. The widgets that bear
    // them now, and the focused one, count no more: only their rebuilt namesakes do.
    void lookForRebuilt(QStringList names);
    // Asked for when neither the widget nor a namesake can take the focus.
    void setFallback(std::function<QWidget *()> fallback) { m_fallback = std::move(fallback); }

    Outcome restore(Qt::FocusReason reason = Qt::OtherFocusReason);

    // Whether a Tab press could stop on the widget now: shown, enabled and inside the container.
    static bool takesFocus(const QWidget *widget, const QWidget *container);
    // The first widget of the container that takes the focus.
    static QWidget *firstControl(const QWidget *container);

private:
    QPointer<QWidget> m_container;
    QPointer<QWidget> m_was;
    QStringList m_names;
    QList<QPointer<QWidget>> m_stale;
    std::function<QWidget *()> m_fallback;
    bool m_holds = false;
    bool m_rebuiltOnly = false;
};

} // namespace vantorel
