#pragma once

#include <exception>
#include <functional>
#include <optional>

#include <QCoroTask>

#include "foundation/net/api_error.h"

class QWidget;

namespace vantorel {

// Takes a task's failure: an ApiError, a GeneralFailure or any other std::exception.
using FailureHandler = std::function<void(const std::exception &)>;

// Runs the task and hands a failure to onError instead of throwing, so screens need no try/catch
// of their own. The value, or nothing when the task failed.
template <typename T>
QCoro::Task<std::optional<T>> attempt(QCoro::Task<T> task, FailureHandler onError)
{
    try {
        co_return co_await std::move(task);
    } catch (const std::exception &error) {
        if (onError)
            onError(error);
    } catch (...) {
        if (onError)
            onError(GeneralFailure(QStringLiteral("Unknown error")));
    }
    co_return std::nullopt;
}

// As above for a task without a value: whether it finished.
QCoro::Task<bool> attempt(QCoro::Task<> task, FailureHandler onError);

// A handler that shows the failure's localised text in a message bar while `screen` exists;
// runs safely after the screen has gone.
FailureHandler snackFor(const QWidget *screen);

} // namespace vantorel
