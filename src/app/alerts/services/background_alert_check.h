#pragma once

#include <chrono>
#include <optional>

#include <QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QList>

#include "alerts/services/data_sync_seams.h"

namespace vantorel {

// The price-alert job of one run of the background service.
struct BackgroundAlertCheckState
{
    QList<QJsonObject> alerts;
    std::optional<QDateTime> alertsFetchedAt;
    bool busy = false;
    std::optional<QDateTime> backOffUntil;
};

inline constexpr std::chrono::milliseconds kDataSyncRequestTimeout{12000};

// One check from the session record alone: the enabled alerts against the exchange's prices,
// triggers and rearms reported, notifications for the triggers the backend asks to announce.
// Never throws; failures are logged as "Background price alert check failed: ".
QCoro::Task<> backgroundPriceAlertCheck(BackgroundAlertCheckState &state, DataSyncSeams seams);

// Every cached alert with that id becomes the updated one.
void replaceCachedAlert(BackgroundAlertCheckState &state, qint64 id, const QJsonObject &updated);

} // namespace vantorel
