#pragma once

#include <optional>

#include <QString>

namespace vantorel {

class AppLocalizations;
class PriceAlert;

struct PriceAlertNotificationText
{
    QString title;
    QString body;
};

// "BTC/USDT price alert" / "BTC/USDT has risen to 100.00 (now 100.50)" in the language; none when
// the alert's target is not a number.
std::optional<PriceAlertNotificationText> priceAlertNotificationText(const AppLocalizations &l10n,
                                                                    const PriceAlert &alert, double price);

// The root's onAlertTriggered: records the firing among the recent notices (always, also when
// nothing can be shown) and shows the desktop notification of the firing, which a click turns
// into the payload "price-alert:<id>:<count>:<symbol>".
void showPriceAlertNotification(const PriceAlert &alert, double price, qint64 count);

} // namespace vantorel
