/*
 * Delays a step until a widget has painted, through a helper object that is the widget's child and
 * watches its events. The paint and the time limit both lead to run, and whichever comes first
 * uses up the step.
 */
#include "foundation/navigation/after_first_paint.h"

#include <utility>

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace vantorel {
namespace {

class AfterFirstPaint final : public QObject
{
public:
    AfterFirstPaint(QWidget *widget, std::function<void()> step, std::chrono::milliseconds latest)
        : QObject(widget)
        , m_step(std::move(step))
    {
        widget->installEventFilter(this);
        QTimer::singleShot(latest, this, [this] { run(); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // The filter sees the event before the widget does, so the step waits for a later
            // turn.
            QTimer::singleShot(0, this, [this] { run(); });
        }
        return false;
    }

private:
    void run()
    {
        if (!m_step)
            return;
        // Emptied before the call, so the other timer finds nothing even if the step runs an event
        // loop of its own.
        std::exchange(m_step, {})();
        deleteLater();
    }

    std::function<void()> m_step;
};

} // namespace

void runAfterFirstPaint(QWidget *widget, std::function<void()> step, std::chrono::milliseconds latest)
{
    new AfterFirstPaint(widget, std::move(step), latest);
}

} // namespace vantorel
