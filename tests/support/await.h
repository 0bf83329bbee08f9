/*
 * Lets a plain test function wait for a coroutine. Each overload wraps the task in a second
 * coroutine that stores its value or exception and sets a flag, while qWaitFor runs the event loop
 * until the flag is set or time runs out.
 */
#pragma once

#include <exception>
#include <optional>
#include <utility>

#include <QCoroTask>
#include <QTest>

namespace vantorel::test {

// Runs a task to its end on the event loop (tests only) and returns its value, rethrowing its failure.
template <typename T>
T runTask(QCoro::Task<T> task, int timeoutMs = 30000)
{
    // Optional, so T needs no default constructor.
    std::optional<T> value;
    std::exception_ptr failure;
    bool done = false;
    auto wrapper = [&]() -> QCoro::Task<> {
        try {
            value.emplace(co_await std::move(task));
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
    };
    // Held in a variable because the wrapper's coroutine must stay alive during the wait.
    auto running = wrapper();
    if (!QTest::qWaitFor([&] { return done; }, timeoutMs))
        throw std::runtime_error("task did not finish in time");
    if (failure)
        std::rethrow_exception(failure);
    return std::move(*value);
}

inline void runTask(QCoro::Task<> task, int timeoutMs = 30000)
{
    std::exception_ptr failure;
    bool done = false;
    auto wrapper = [&]() -> QCoro::Task<> {
        try {
            co_await std::move(task);
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
    };
    auto running = wrapper();
    if (!QTest::qWaitFor([&] { return done; }, timeoutMs))
        throw std::runtime_error("task did not finish in time");
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace vantorel::test
