/*
 * Clears the stored session record and tidies base addresses for the background sync.
 */
#include "alerts/services/data_sync_session.h"

#include "alerts/services/data_sync_seams.h"
#include "foundation/settings/secure_store.h"

namespace vantorel {

QString withoutTrailingSlashes(QString text)
{
    // "a//" becomes "a", and a text of slashes alone becomes empty, which the sync treats as
    // having no base.
    while (text.endsWith(u'/'))
        text.chop(1);
    return text;
}

QCoro::Task<> endDataSyncSession(SecureStore &secure)
{
    QCoro::Task<std::optional<QString>> reading = secure.read(kDataSyncSessionKey);
    if (co_await reading) {
        QCoro::Task<> removing = secure.remove(kDataSyncSessionKey);
        co_await removing;
    }
}

QCoro::Task<> endDataSyncSessionQuietly(SecureStore &secure)
{
    try {
        QCoro::Task<> ending = endDataSyncSession(secure);
        // Only SecureStoreError is swallowed; other exceptions still reach the caller.
        co_await ending;
    } catch (const SecureStoreError &) {
    }
}

} // namespace vantorel
