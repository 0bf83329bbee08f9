#pragma once

#include <QString>

#include "alerts/price_alert.h"

namespace vantorel::alertSheetText {

// The direction row: "Price rises to" / "Price falls to", without the price.
QString direction(bool isUp);
QString decreasePrice();
QString increasePrice();
// "This price is 11% away from the current price. Please double-check it."
QString farAway(int percent);
// "Up to 3 alerts per coin."
QString limitReached(int limit);
QString samePrice();
QString frequency();
QString frequencyTooltip();
QString frequencyDescription(PriceAlertFrequency frequency);
QString createAlert();
QString savedNote();
QString currentAlerts();
QString deleteAll();
QString noAlertsForCoin();
QString deleteAllQuestion(const QString &symbol);
QString cancel();
QString alertCreated();

} // namespace vantorel::alertSheetText
