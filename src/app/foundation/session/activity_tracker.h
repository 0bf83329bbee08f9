#pragma once

#include <QObject>

class QTimer;

namespace vantorel {

// Whether the user is present: the application turns inactive when its window loses focus or is
// minimised, and idle 60 s later. changed() is emitted only when idle() changes.
class ActivityTracker final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ActivityTracker)
public:
    static constexpr int kIdleDelayMs = 60000;

    // The process-wide tracker, created on first use.
    static ActivityTracker &instance();

    explicit ActivityTracker(QObject *parent = nullptr);
    ~ActivityTracker() override;

    bool active() const { return m_active; }
    bool idle() const { return m_idle; }
    // Whether the window is on screen (not minimised or hidden), focused or not.
    bool windowShown() const { return m_windowShown; }

    void setActive(bool active);
    // The window's focus and minimised state, as the window watch reports them.
    void setWindowState(bool focused, bool minimised);
    // Where there are no window events: only a resumed application counts as active.
    void onApplicationStateChanged(Qt::ApplicationState state);

    // The idle timer's action, named so that a test need not wait the 60 s.
    void onIdleTimer();

Q_SIGNALS:
    void changed();

private:
    QTimer *m_idleTimer = nullptr;
    bool m_active = true;
    bool m_idle = false;
    bool m_idlePending = false;
    bool m_windowShown = true;
};

} // namespace vantorel
