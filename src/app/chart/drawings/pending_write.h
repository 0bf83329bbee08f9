#pragma once

#include <memory>

#include <QCoroTask>
#include <QObject>

namespace vantorel {

// One link of a controller's write chain: finished once its write (and every write before it)
// has run. Any number of waiters may wait for it, which a QCoro::Task alone does not allow.
class PendingWrite final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PendingWrite)
public:
    PendingWrite() = default;
    // A link that is already finished: the chain's start.
    static std::shared_ptr<PendingWrite> finishedLink();

    bool isFinished() const { return m_finished; }
    void finish();

Q_SIGNALS:
    void finished();

private:
    bool m_finished = false;
};

// Resumes once the link has finished; at once when it has.
QCoro::Task<> waitForWrite(std::shared_ptr<PendingWrite> link);

} // namespace vantorel
