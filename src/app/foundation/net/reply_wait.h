#pragma once

#include <chrono>
#include <coroutine>
#include <memory>

class QNetworkReply;

namespace vantorel {

// co_await replyFinishedWithin(reply, timeout): true once the reply has finished, false when the
// time ran out first or the reply went. The library's timed wait can crash when the answer and
// the time-out land in the same turn of the event loop (its queued answer reaches an awaiter that
// is already gone); here each late call finds the shared state settled and does nothing.
class ReplyFinishedWithin
{
public:
    ReplyFinishedWithin(QNetworkReply *reply, std::chrono::milliseconds timeout);
    ReplyFinishedWithin(ReplyFinishedWithin &&) noexcept = default;
    ReplyFinishedWithin &operator=(ReplyFinishedWithin &&) noexcept = default;
    ~ReplyFinishedWithin();

    bool await_ready() const noexcept;
    void await_suspend(std::coroutine_handle<> waiting);
    bool await_resume() const noexcept;

    struct State;

private:
    std::shared_ptr<State> m_state;
};

inline ReplyFinishedWithin replyFinishedWithin(QNetworkReply *reply, std::chrono::milliseconds timeout)
{
    return ReplyFinishedWithin(reply, timeout);
}

} // namespace vantorel
