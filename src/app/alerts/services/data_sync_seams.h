#pragma once

#include <chrono>
#include <utility>

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>
#include <QUrl>

namespace vantorel {

class PreferencesStore;
class SecureStore;

// One answer of the background service's own requests.
struct DataSyncAnswer
{
    int status = 0;
    QByteArray body;
    QByteArray contentType;
};

using DataSyncHeaders = QList<std::pair<QByteArray, QByteArray>>;

// The service's HTTP client: it sends without the application's request layer. A time-out or a
// network failure raises.
class DataSyncTransport
{
public:
    virtual ~DataSyncTransport() = default;
    virtual QCoro::Task<DataSyncAnswer> send(QByteArray method, QUrl url, DataSyncHeaders headers, QByteArray body,
                                             std::chrono::milliseconds timeout) = 0;
};

// The platform's local notifications.
class DataSyncNotifier
{
public:
    virtual ~DataSyncNotifier() = default;
    // `sound` false asks for a silent delivery where the platform offers one.
    virtual QCoro::Task<> show(int id, QString title, QString body, QString payload, bool sound) = 0;
};

// The background-service host of the platform.
class DataSyncHost
{
public:
    virtual ~DataSyncHost() = default;
    virtual void stopService() = 0;
};

struct DataSyncSeams
{
    SecureStore &secure;
    PreferencesStore &preferences;
    DataSyncTransport &transport;
    DataSyncNotifier &notifier;
    DataSyncHost &host;
};

inline const QString kDataSyncSessionKey = QStringLiteral("data_sync_notification_session_v1");
inline const QString kDataSyncSeenKeys = QStringLiteral("data_sync_seen_alert_keys_v1");
inline const QString kDataSyncSeenInitialized = QStringLiteral("data_sync_seen_initialized_v1");

} // namespace vantorel
