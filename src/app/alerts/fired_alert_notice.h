#pragma once

#include <QDateTime>
#include <QString>

#include "alerts/price_alert.h"

namespace vantorel {

// "price-alert:<id>:<trigger count>": the name of one firing everywhere (notices, notification
// ids, payloads).
QString alertFiringKey(qint64 id, qint64 triggerCount);

// One firing of an alert, as the recent notices keep it.
struct FiredAlertNotice
{
    PriceAlert alert;
    // The ticker price that fired it here, or the backend's last triggered price, else the target.
    double price = 0;
    qint64 triggerCount = 0;
    QDateTime firedAt;
    bool fromThisDevice = false;

    QString key() const { return alertFiringKey(alert.id(), triggerCount); }
    bool operator==(const FiredAlertNotice &other) const = default;
};

} // namespace vantorel
