#pragma once

#include <QString>

#include "alerts/price_alert.h"

namespace vantorel::alertTileText {

// "Once only", "Once a day", "Every time"; the sheet's frequency row shows it too.
QString frequencyLabel(PriceAlertFrequency frequency);
// "Price rises to " or "Price falls to " followed by the price text.
QString directionTitle(bool isUp, const QString &price);
// "Fired 3×".
QString firedTimes(qint64 count);
QString deleteAlert();
QString duplicateAlert();
QString couldNotSave();
QString allAlerts();
QString noPriceAlertsYet();

} // namespace vantorel::alertTileText
