#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace vantorel {

class ActivityTracker;

// Reports the main window to the activity tracker and the application lifecycle: active while
// the application has the focus and the window is not minimised. A dialog of the application
// keeps it active.
class ActivityWindowWatch final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ActivityWindowWatch)
public:
    ActivityWindowWatch(QWidget *window, ActivityTracker &tracker);
    ~ActivityWindowWatch() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void report();

    QPointer<QWidget> m_window;
    ActivityTracker &m_tracker;
};

} // namespace vantorel
