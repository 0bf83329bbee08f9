#pragma once

#include <coroutine>
#include <functional>
#include <memory>
#include <vector>

#include <QCoroTask>

namespace vantorel {

// A restore that runs once: the first caller starts it, every caller (while it runs or after it
// ended) awaits the same end. The state outlives its owner, so waiters always wake.
class RestoreOnce final
{
public:
    RestoreOnce();

    bool started() const;
    bool finished() const;
    // The first call reads after the current event (so listeners and choices made in this event
    // are in place first), then wakes every waiter; later calls only wait for that end.
    QCoro::Task<> run(std::function<void()> read);

private:
    struct State
    {
        bool started = false;
        bool finished = false;
        std::vector<std::coroutine_handle<>> waiters;
    };
    struct Finished
    {
        std::shared_ptr<State> state;
        bool await_ready() const noexcept { return state->finished; }
        void await_suspend(std::coroutine_handle<> waiter) { state->waiters.push_back(waiter); }
        void await_resume() const noexcept {}
    };

    std::shared_ptr<State> m_state;
};

} // namespace vantorel
