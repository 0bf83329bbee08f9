/*
 * Runs the two-way preference sync as coroutines on two timers. The repeating scan timer compares
 * local values with the stored meta record and arms the one-shot push timer. A pull first flushes
 * local changes, then merges the remote bundle and pushes what is still pending. The meta record
 * and the pending list, both reached through records(), carry state between these steps. After a
 * wait, code that goes on to use members first checks that the object still exists, and the steps
 * bound to a session also compare the token. Failures of a push or a pull are logged and do not
 * reach the caller.
 */
#include "foundation/settings/preference_sync_service.h"

#include <QHash>
#include <QPointer>
#include <QTimer>

#include "foundation/net/api_error.h"
#include "foundation/clock.h"
#include "foundation/debug_log.h"
#include "foundation/settings/preference_sync_records.h"
#include "foundation/session/scoped_preference_key.h"
#include "foundation/values/value_readers.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// Rethrowing is the way to learn what an exception_ptr holds. The pointer must not be null, so
// callers test it first.
QString describe(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &error) {
        return failureText(error);
    } catch (...) {
        return u"unknown error"_s;
    }
}
} // namespace

PreferenceSyncService::PreferenceSyncService(PreferencesStore &store, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_scanTimer(new QTimer(this))
    , m_pushTimer(new QTimer(this))
{
    m_scanTimer->setInterval(kScanIntervalMs);
    m_pushTimer->setSingleShot(true);
    m_pushTimer->setInterval(kPushDelayMs);
    connect(m_scanTimer, &QTimer::timeout, this, &PreferenceSyncService::onScanTimer);
    connect(m_pushTimer, &QTimer::timeout, this, &PreferenceSyncService::onPushTimer);
}

PreferenceSyncService::~PreferenceSyncService() = default;

// Built anew on each call, so it follows the user scope in force at that moment.
PreferenceSyncRecords PreferenceSyncService::records() const
{
    return PreferenceSyncRecords(m_store, m_userScope);
}

bool PreferenceSyncService::scanTimerActive() const
{
    return m_scanTimer->isActive();
}

bool PreferenceSyncService::pushTimerActive() const
{
    return m_pushTimer->isActive();
}

void PreferenceSyncService::onScanTimer()
{
    // The returned task is dropped; a QCoro task starts at once and runs on without its handle.
    detectPreferenceChanges(false);
}

void PreferenceSyncService::onPushTimer()
{
    pushPreferences();
}

void PreferenceSyncService::stopSync()
{
    m_scanTimer->stop();
    m_pushTimer->stop();
    // A push or pull already under way is not cancelled. It finds the token changed after its next
    // wait and leaves the records alone.
    m_token.reset();
}

void PreferenceSyncService::schedulePush()
{
    m_pushTimer->start();
}

QCoro::Task<> PreferenceSyncService::startPreferenceSync(QString email, QString token)
{
    QPointer self(this);
    // Stopping comes before the checks, so a call with an empty token or scope still ends the
    // previous session.
    stopSync();
    const QString scope = preferenceUserScope(email);
    if (token.isEmpty() || scope.isEmpty())
        co_return;
    // Token and scope must be set before the pull, which refuses to run without a token and picks
    // its records by scope.
    m_token = token;
    m_userScope = scope;
    co_await pullPreferences();
    // Stopped or started for another session while the first pull ran.
    if (!self || m_token != token)
        co_return;
    // Reached after a failed first pull too, since pullPreferences() swallows the error.
    m_scanTimer->start();
}

QCoro::Task<bool> PreferenceSyncService::syncIfDue()
{
    if (m_lastPullAt) {
        const qint64 elapsedMs = m_lastPullAt->msecsTo(Clock::now());
        // A clock set back does not hold pulls off until it catches up again.
        if (elapsedMs >= 0 && elapsedMs < kPullSpacingMs)
            co_return false;
    }
    co_return co_await pullPreferences();
}

// The result and the flag differ: keys left over from an earlier failed push make the result true
// while changed stays false.
bool PreferenceSyncService::recordLocalChanges(bool &changed)
{
    PreferenceSyncRecords store = records();
    QJsonObject meta = store.meta();
    QStringList pending = store.pending();
    const qint64 now = Clock::nowEpochMs();
    changed = false;
    for (const QString &key : preferenceSyncAllowList()) {
        const std::optional<QString> encoding = store.localEncoding(key);
        // A key removed locally has no encoding, which differs from a recorded one, so removals
        // are tracked as changes as well.
        if (metaEncoding(meta, key) == encoding)
            continue;
        meta.insert(key, metaEntry(now, encoding));
        pending.append(key);
        changed = true;
    }
    if (changed) {
        store.storeMeta(meta);
        store.storePending(pending);
    }
    return !pending.isEmpty();
}

QCoro::Task<> PreferenceSyncService::detectPreferenceChanges(bool flush)
{
    QPointer self(this);
    // Until the first pull has created the meta record no local change is tracked.
    if (!m_token || !records().hasMeta())
        co_return;
    bool changed = false;
    if (!recordLocalChanges(changed))
        co_return;
    // A flush sends leftovers too, but a plain scan arms the timer only for a new change. A change
    // made just after a scan is thus found within about 3 s and sent about 2 s later. Keys from a
    // failed push wait for the next change or pull.
    if (flush)
        co_await pushPreferences();
    else if (changed)
        schedulePush();
}

QCoro::Task<> PreferenceSyncService::pushPreferences()
{
    QPointer self(this);
    // A second call during a push returns at once without waiting for it; its keys stay in the
    // pending list.
    if (!m_token || m_pushing)
        co_return;
    m_pushing = true;
    std::exception_ptr failure;
    try {
        co_await runPush();
    } catch (...) {
        failure = std::current_exception();
    }
    // Nothing may touch a member before this check, as the service can be destroyed during the
    // wait. The exception is kept in a local for that reason.
    if (!self)
        co_return;
    if (failure)
        debugLog(u"Dashboard settings sync (push) failed: "_s + describe(failure));
    m_pushing = false;
}

QCoro::Task<> PreferenceSyncService::runPush()
{
    QPointer self(this);
    // A copy, because stopSync() may clear the member during the request and the comparison
    // afterwards needs the old value. pushPreferences() has checked that it is set.
    const QString token = *m_token;
    PreferenceSyncRecords store = records();
    const QJsonObject meta = store.meta();
    const QStringList pending = store.pending();
    if (pending.isEmpty())
        co_return;

    const qint64 now = Clock::nowEpochMs();
    QJsonObject entries;
    // The time is kept as an optional, so a key sent without a recorded time counts as unchanged
    // only while it still has none.
    QHash<QString, std::optional<qint64>> sentTimes;
    for (const QString &key : pending) {
        if (!isPreferenceSyncAllowed(key))
            continue;
        const std::optional<qint64> time = metaTime(meta, key);
        entries.insert(key, bundleEntry(time.value_or(now), store.localValue(key)));
        sentTimes.insert(key, time);
    }
    if (entries.isEmpty())
        co_return;

    co_await m_api.saveUiPreference(kDashboardSettingsBundleKey, entries, token);
    if (!self || m_token != token)
        co_return;

    // A key that changed again while the bundle was on its way stays pending.
    const QJsonObject metaAfter = store.meta();
    // Read again, because a scan during the request may have added keys.
    QStringList pendingAfter = store.pending();
    // A key sent with time 100 leaves the list if its time is still 100 and stays if it is now
    // 250. Keys that were not sent stay too.
    pendingAfter.removeIf([&](const QString &key) {
        const auto sent = sentTimes.constFind(key);
        return sent != sentTimes.cend() && metaTime(metaAfter, key) == *sent;
    });
    store.storePending(pendingAfter);
}

QCoro::Task<bool> PreferenceSyncService::pullPreferences()
{
    QPointer self(this);
    if (!m_token || m_pulling)
        co_return false;
    m_pulling = true;
    // Set before the work starts, so a failed pull also counts towards the spacing in syncIfDue().
    m_lastPullAt = Clock::now();
    bool changed = false;
    std::exception_ptr failure;
    try {
        changed = co_await runPull();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return false;
    if (failure)
        debugLog(u"Dashboard settings sync (pull) failed: "_s + describe(failure));
    m_pulling = false;
    co_return changed;
}

QCoro::Task<bool> PreferenceSyncService::runPull()
{
    QPointer self(this);
    const QString token = *m_token;
    // Local changes are recorded and sent before the remote bundle is read.
    co_await detectPreferenceChanges(true);
    if (!self || m_token != token)
        co_return false;

    const QJsonValue remote = co_await m_api.fetchUiPreference(kDashboardSettingsBundleKey, token);
    if (!self || m_token != token)
        co_return false;

    // The records are read only after the fetch, so changes that a scan recorded during the wait
    // are included and their pending keys are protected below.
    PreferenceSyncRecords store = records();
    const bool hadMeta = store.hasMeta();
    QJsonObject meta = store.meta();
    QStringList pending = store.pending();
    // A reply that is not an object becomes an empty bundle, and the merge then only fills in
    // missing meta entries.
    const QJsonObject bundle = remote.toObject();
    const qint64 now = Clock::nowEpochMs();
    bool changed = false;

    for (auto it = bundle.begin(); it != bundle.end(); ++it) {
        const QString &key = it.key();
        if (!isPreferenceSyncAllowed(key) || !it.value().isObject() || pending.contains(key))
            continue;
        const QJsonObject entry = it.value().toObject();
        const qint64 remoteTime = asIntOrZero(entry.value(u"t"_s).toVariant());
        // With a meta record only strictly newer remote entries win; a new device takes them all.
        const std::optional<qint64> localTime = metaTime(meta, key);
        // With a local time of 1000, a remote 1000 is skipped and 1001 is taken.
        if (hadMeta && localTime && remoteTime <= *localTime)
            continue;
        if (store.applyRemote(key, entry.value(u"type"_s).toString(), entry.value(u"v"_s)))
            changed = true;
        // The encoding is read back after applying, so the next scan finds it equal and does not
        // send the remote value up again as a local change.
        meta.insert(key, metaEntry(remoteTime, store.localEncoding(key)));
    }

    for (const QString &key : preferenceSyncAllowList()) {
        if (meta.contains(key))
            continue;
        const std::optional<QString> encoding = store.localEncoding(key);
        // Time 0 lets any later remote entry with a positive time win, while the recorded encoding
        // gives scans something to compare with.
        meta.insert(key, metaEntry(0, encoding));
        // A value that only this device has goes up with the current time.
        if (encoding && !bundle.contains(key)) {
            meta.insert(key, metaEntry(now, encoding));
            pending.append(key);
        }
    }
    // Both records must be stored before the push, which reads them from the store rather than
    // from these locals.
    store.storeMeta(meta);
    store.storePending(pending);
    if (!store.pending().isEmpty()) {
        co_await pushPreferences();
        if (!self)
            co_return false;
    }

    if (changed) {
        ++m_revision;
        Q_EMIT revisionChanged(m_revision);
    }
    co_return changed;
}

} // namespace vantorel
