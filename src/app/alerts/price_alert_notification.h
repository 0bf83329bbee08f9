#pragma once

#include <QJsonObject>

namespace vantorel {

// Records the fired notice and shows a desktop notification for a triggered alert, with the
// payload "price-alert:<alert id>:<count>:<symbol>" so a tap opens that coin.
void showPriceAlertNotification(const QJsonObject &alert, double price, int count);

} // namespace vantorel
