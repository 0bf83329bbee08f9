#pragma once

#include <QObject>

namespace vantorel {

// Where the application stands, as work that should stop in the background needs it. Qt reports
// a minimised window only as an inactive application, so the window watch feeds this instead.
enum class AppLifecycleState {
    Resumed,  // shown and in front
    Inactive, // shown, another application has the focus
    Hidden,   // minimised or hidden
    Paused,
    Detached,
};

// The process-wide application state; changes are told once each.
class AppLifecycle final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppLifecycle)
public:
    static AppLifecycle &instance();

    explicit AppLifecycle(QObject *parent = nullptr);
    ~AppLifecycle() override;

    AppLifecycleState state() const { return m_state; }
    void setState(AppLifecycleState state);
    // The state of a window: hidden when not visible or minimised, else resumed or inactive.
    void setWindowState(bool visible, bool minimised, bool applicationActive);

Q_SIGNALS:
    void changed(vantorel::AppLifecycleState state);

private:
    AppLifecycleState m_state = AppLifecycleState::Resumed;
};

} // namespace vantorel
