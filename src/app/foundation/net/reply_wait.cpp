#include "foundation/net/reply_wait.h"

#include <QCoreApplication>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

namespace vantorel {

struct ReplyFinishedWithin::State
{
    QPointer<QNetworkReply> reply;
    std::chrono::milliseconds timeout{};
    std::coroutine_handle<> waiting;
    bool settled = false;
    bool finished = false;
    QMetaObject::Connection onFinished;
    QMetaObject::Connection onGone;
    QPointer<QTimer> timer;

    // The first of answer, time-out and the reply's end resumes the waiting coroutine; the others
    // find it settled.
    void settle(bool replyFinished)
    {
        if (settled)
            return;
        settled = true;
        finished = replyFinished;
        release();
        if (std::coroutine_handle<> resume = std::exchange(waiting, {}))
            resume.resume();
    }

    void release()
    {
        QObject::disconnect(onFinished);
        QObject::disconnect(onGone);
        if (timer) {
            timer->stop();
            timer->deleteLater();
        }
    }
};

ReplyFinishedWithin::ReplyFinishedWithin(QNetworkReply *reply, std::chrono::milliseconds timeout)
    : m_state(std::make_shared<State>())
{
    m_state->reply = reply;
    m_state->timeout = timeout;
}

ReplyFinishedWithin::~ReplyFinishedWithin()
{
    // A coroutine destroyed while it waits must not be resumed later.
    if (m_state && !m_state->settled) {
        m_state->settled = true;
        m_state->waiting = {};
        m_state->release();
    }
}

bool ReplyFinishedWithin::await_ready() const noexcept
{
    return !m_state->reply || m_state->reply->isFinished();
}

void ReplyFinishedWithin::await_suspend(std::coroutine_handle<> waiting)
{
    State &state = *m_state;
    state.waiting = waiting;
    QNetworkReply *reply = state.reply;
    const std::weak_ptr<State> weak = m_state;
    const auto settle = [weak](bool finished) {
        if (const std::shared_ptr<State> alive = weak.lock())
            alive->settle(finished);
    };
    // Queued, as the library does: the waiting code may delete the reply, which must not happen
    // inside the reply's own signal.
    state.onFinished = QObject::connect(reply, &QNetworkReply::finished, reply, [settle] { settle(true); },
                                        Qt::QueuedConnection);
    // Not resumed inside the reply's destructor: on the next turn.
    state.onGone = QObject::connect(reply, &QObject::destroyed, [settle] {
        QMetaObject::invokeMethod(QCoreApplication::instance(), [settle] { settle(false); }, Qt::QueuedConnection);
    });
    if (state.timeout.count() >= 0) {
        state.timer = new QTimer();
        state.timer->setSingleShot(true);
        // An answer already in but not yet delivered counts as in time.
        QObject::connect(state.timer, &QTimer::timeout, state.timer, [weak] {
            if (const std::shared_ptr<State> alive = weak.lock())
                alive->settle(alive->reply && alive->reply->isFinished());
        });
        state.timer->start(state.timeout);
    }
}

bool ReplyFinishedWithin::await_resume() const noexcept
{
    if (!m_state->settled)
        return m_state->reply && m_state->reply->isFinished();
    return m_state->finished;
}

} // namespace vantorel
