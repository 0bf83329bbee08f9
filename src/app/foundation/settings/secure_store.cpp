/*
 * Keeps texts by key behind coroutines, once over the system keychain and once in memory. Each
 * keychain method builds a job, awaits it through runJob and then turns its error code into a
 * result or a SecureStoreError. The memory store treats missing keys the same way and takes its
 * failures from public flags.
 */
#include "foundation/settings/secure_store.h"

#include <memory>

#include <QCoroSignal>
#include <qt6keychain/keychain.h>

using namespace Qt::StringLiterals;

namespace vantorel {

// The UTF-8 copy is a member so that the pointer from what() lives as long as the exception. It is
// made from m_message, since the parameter has been moved from by then.
SecureStoreError::SecureStoreError(QString message)
    : m_message(std::move(message))
    , m_utf8(m_message.toUtf8())
{
}

KeychainSecureStore::KeychainSecureStore(QString service)
    : m_service(std::move(service))
{
}

namespace {
template <typename Job>
QCoro::Task<Job *> runJob(Job *job)
{
    // The caller's unique_ptr owns the job and reads its error after it finishes, so the job must
    // not delete itself.
    job->setAutoDelete(false);
    job->start();
    co_await qCoro(job, &QKeychain::Job::finished);
    co_return job;
}
} // namespace

QCoro::Task<std::optional<QString>> KeychainSecureStore::read(QString key)
{
    auto job = std::make_unique<QKeychain::ReadPasswordJob>(m_service);
    job->setKey(key);
    co_await runJob(job.get());
    if (job->error() == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (job->error() != QKeychain::NoError)
        throw SecureStoreError(job->errorString());
    co_return job->textData();
}

QCoro::Task<> KeychainSecureStore::write(QString key, QString value)
{
    auto job = std::make_unique<QKeychain::WritePasswordJob>(m_service);
    job->setKey(key);
    job->setTextData(value);
    co_await runJob(job.get());
    if (job->error() != QKeychain::NoError)
        throw SecureStoreError(job->errorString());
}

QCoro::Task<> KeychainSecureStore::remove(QString key)
{
    auto job = std::make_unique<QKeychain::DeletePasswordJob>(m_service);
    job->setKey(key);
    co_await runJob(job.get());
    // Removing a key that has no entry counts as success.
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
        throw SecureStoreError(job->errorString());
}

QCoro::Task<std::optional<QString>> MemorySecureStore::read(QString key)
{
    ++readCount;
    if (failReads)
        throw SecureStoreError(u"secure store refused the read"_s);
    if (!entries.contains(key))
        co_return std::nullopt;
    co_return entries.value(key);
}

QCoro::Task<> MemorySecureStore::write(QString key, QString value)
{
    ++writeCount;
    if (failWrites)
        throw SecureStoreError(u"secure store refused the write"_s);
    entries.insert(key, value);
    // Makes this function a coroutine, so the exception above surfaces when the task is awaited,
    // not at the call.
    co_return;
}

QCoro::Task<> MemorySecureStore::remove(QString key)
{
    if (failRemoves)
        throw SecureStoreError(u"secure store refused the removal"_s);
    entries.remove(key);
    co_return;
}

} // namespace vantorel
