#include "alerts/services/data_sync_notification_service.h"

#include "foundation/net/api_error.h"

using namespace Qt::StringLiterals;

namespace vantorel {

bool DataSyncNotificationService::canRunHere()
{
    return false;
}

QCoro::Task<> DataSyncNotificationService::start()
{
    throw GeneralFailure(u"the background service host is not available on this platform"_s);
    co_return;
}

} // namespace vantorel
