#pragma once

#include <QObject>
#include <QPointer>

#include "foundation/session/app_lifecycle.h"

namespace vantorel {

// Whether a view is on screen, for the periodic work that should stop while it is not: the view
// is shown (its show and hide events) in a window that is neither minimised nor hidden (the
// application lifecycle). changed() is told once for each change of onScreen() or focused().
class OnScreenWatch final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OnScreenWatch)
public:
    // Without a lifecycle, the process-wide one.
    explicit OnScreenWatch(AppLifecycle *lifecycle = nullptr, QObject *parent = nullptr);
    ~OnScreenWatch() override;

    // Follows the view's own show and hide events (a hidden page or card hides its children); the
    // view counts as shown until it says otherwise.
    void watchView(QObject *view);
    void setShown(bool shown);

    bool onScreen() const;
    // On screen in the window that has the focus.
    bool focused() const;

Q_SIGNALS:
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void report();

    QPointer<AppLifecycle> m_lifecycle;
    QPointer<QObject> m_view;
    bool m_shown = true;
    bool m_lastOnScreen = false;
    bool m_lastFocused = false;
};

} // namespace vantorel
