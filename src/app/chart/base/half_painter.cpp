#include "chart/base/half_painter.h"

#include <atomic>
#include <exception>
#include <memory>

#include <QSemaphore>
#include <QThreadPool>

namespace vantorel {

namespace {

thread_local bool t_inHalf = false;

// Marks this thread as inside a half until the scope ends, also when the half throws.
class HalfScope final
{
public:
    HalfScope() : m_outer(t_inHalf) { t_inHalf = true; }
    ~HalfScope() { t_inHalf = m_outer; }
    HalfScope(const HalfScope &) = delete;
    HalfScope &operator=(const HalfScope &) = delete;

private:
    bool m_outer;
};

struct Task
{
    const std::function<void()> *work = nullptr;
    std::atomic<bool> claimed = false;
    QSemaphore done;
    // What the half threw, handed to the thread that called paintInHalves.
    std::exception_ptr failure;

    // Whether this call ran it; the one that did not waits for done. done is released whatever
    // the half does: a throw on the helper must not leave the caller waiting for ever.
    bool runOnce()
    {
        if (claimed.exchange(true))
            return false;
        try {
            HalfScope scope;
            (*work)();
        } catch (...) {
            failure = std::current_exception();
        }
        done.release();
        return true;
    }
};

QThreadPool &helpers()
{
    // Kept for the whole run (never torn down under a paint); one thread, waiting between frames.
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(1);
        p->setExpiryTimeout(-1);
        return p;
    }();
    return *pool;
}

} // namespace

void paintInHalves(const std::function<void()> &left, const std::function<void()> &right)
{
    auto task = std::make_shared<Task>();
    task->work = &left;
    helpers().start([task] { task->runOnce(); });
    std::exception_ptr rightFailure;
    try {
        HalfScope scope;
        right();
    } catch (...) {
        rightFailure = std::current_exception();
    }
    // Left refers to the caller's frame: it must have ended before anything leaves this call.
    if (!task->runOnce())
        task->done.acquire();
    if (rightFailure)
        std::rethrow_exception(rightFailure);
    if (task->failure)
        std::rethrow_exception(task->failure);
}

bool isPaintingAHalf()
{
    return t_inHalf;
}

} // namespace vantorel
