#pragma once

#include <QCoroTask>

namespace vantorel {

// The background data-sync service, which watches prices while the application is closed. The
// desktop build has no host for it; the in-app alert monitor does the work instead.
class DataSyncNotificationService final
{
public:
    // Whether the service can run on this platform: never on the desktop.
    static bool canRunHere();

    // Starts the service from the session record the caller wrote. Raises where it cannot run.
    static QCoro::Task<> start();
};

} // namespace vantorel
