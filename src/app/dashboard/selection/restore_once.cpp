#include "dashboard/selection/restore_once.h"

#include <chrono>
#include <utility>

#include <QCoroTimer>

namespace vantorel {

RestoreOnce::RestoreOnce()
    : m_state(std::make_shared<State>())
{
}

bool RestoreOnce::started() const
{
    return m_state->started;
}

bool RestoreOnce::finished() const
{
    return m_state->finished;
}

// Only the local copies are used after the pause: the owner may be gone by then.
QCoro::Task<> RestoreOnce::run(std::function<void()> read)
{
    const std::shared_ptr<State> state = m_state;
    if (state->started) {
        Finished end{state};
        co_await end;
        co_return;
    }
    state->started = true;
    QCoro::Task<> pause = QCoro::sleepFor(std::chrono::milliseconds(0));
    co_await std::move(pause);
    read();
    state->finished = true;
    const std::vector<std::coroutine_handle<>> waiters = std::exchange(state->waiters, {});
    for (const std::coroutine_handle<> waiter : waiters)
        waiter.resume();
}

} // namespace vantorel
