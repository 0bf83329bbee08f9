/*
 * Awaits a task and turns its outcome into a bool, handing an exception to the failure handler
 * first; the second function makes such a handler for a given screen.
 */
#include "foundation/widgets/attempt.h"

#include <QPointer>
#include <QWidget>

#include "foundation/widgets/api_error_snack.h"

using namespace Qt::StringLiterals;

namespace vantorel {

QCoro::Task<bool> attempt(QCoro::Task<> task, FailureHandler onError)
{
    try {
        co_await std::move(task);
        co_return true;
    } catch (const std::exception &error) {
        if (onError)
            onError(error);
    } catch (...) {
        if (onError)
            onError(GeneralFailure(u"Unknown error"_s));
    }
    co_return false;
}

FailureHandler snackFor(const QWidget *screen)
{
    // Becomes null when the widget is destroyed, which may happen before the task fails.
    QPointer<const QWidget> guard(screen);
    return [guard](const std::exception &error) {
        if (guard)
            showApiErrorSnack(guard, error);
    };
}

} // namespace vantorel
