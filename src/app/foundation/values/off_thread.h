#pragma once

#include <exception>
#include <memory>
#include <utility>

#include <QFuture>
#include <QPromise>
#include <QThreadPool>

#include <QCoroFuture>
#include <QCoroTask>

namespace vantorel {

template<class T>
QCoro::Task<T> awaitFuture(QFuture<T> future)
{
    co_return co_await future;
}

// Runs work on a worker thread of the global pool, so that a large decode does not stall the
// user-interface thread; its result or exception arrives back on the awaiting thread. The
// result is copied once on the way back: hand large results over as a shared pointer. Not a
// coroutine itself: GCC 12 mishandles a lambda that a coroutine's parameter is moved into.
template<class T, class Work>
QCoro::Task<T> runOffThread(Work work)
{
    // The promise is shared because the pool takes copyable work only.
    auto promise = std::make_shared<QPromise<T>>();
    QFuture<T> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, work = std::move(work)]() mutable {
        try {
            promise->addResult(work());
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    return awaitFuture(std::move(future));
}

} // namespace vantorel
