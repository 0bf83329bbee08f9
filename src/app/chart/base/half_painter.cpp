#include "chart/base/half_painter.h"

#include <atomic>
#include <memory>

#include <QSemaphore>
#include <QThreadPool>

namespace vantorel {

namespace {

thread_local bool t_inHalf = false;

struct Task
{
    const std::function<void()> *work = nullptr;
    std::atomic<bool> claimed = false;
    QSemaphore done;

    // Whether this call ran it; the one that did not waits for done.
    bool runOnce()
    {
        if (claimed.exchange(true))
            return false;
        const bool outer = t_inHalf;
        t_inHalf = true;
        (*work)();
        t_inHalf = outer;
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
    const bool outer = t_inHalf;
    t_inHalf = true;
    right();
    t_inHalf = outer;
    if (!task->runOnce())
        task->done.acquire();
}

bool isPaintingAHalf()
{
    return t_inHalf;
}

} // namespace vantorel
