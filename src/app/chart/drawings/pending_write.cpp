/*
 * Lets coroutines wait for a shared link, with a flag for those that come late and a signal for
 * those already waiting.
 */
#include "chart/drawings/pending_write.h"

#include <QCoroSignal>

namespace vantorel {

std::shared_ptr<PendingWrite> PendingWrite::finishedLink()
{
    auto link = std::make_shared<PendingWrite>();
    link->m_finished = true;
    return link;
}

void PendingWrite::finish()
{
    if (m_finished)
        return;
    // Set before the signal, so that whoever it wakes already sees the link as finished.
    m_finished = true;
    Q_EMIT finished();
}

QCoro::Task<> waitForWrite(std::shared_ptr<PendingWrite> link)
{
    if (!link || link->isFinished())
        co_return;
    co_await qCoro(link.get(), &PendingWrite::finished);
}

} // namespace vantorel
