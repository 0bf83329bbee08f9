#include "alerts/price_alert_notification.h"

#include "alerts/alert_payload.h"
#include "alerts/desktop_notifications.h"
#include "alerts/price_alert_session.h"
#include "l10n/app_localizations.h"
#include "foundation/values/trade_number_format.h"

using namespace Qt::StringLiterals;

namespace vantorel {

void showPriceAlertNotification(const QJsonObject &alert, double price, int count)
{
    const QJsonValue idValue = alert.value(u"id"_s);
    const QString alertId = idValue.isDouble() ? QString::number(qint64(idValue.toDouble())) : idValue.toString();
    const QString symbol = alert.value(u"symbol"_s).toString();
    PriceAlertSession::instance().recordFiredNotice(alertId, count);
    const AppLocalizations &l10n = AppLocalizations::current();
    const QString body = l10n.pick(u"Price alert: ", u"Amaran harga: ", u"价格提醒：", u"價格提醒：")
        + formatTradeNumber(QVariant(price));
    DesktopNotifications::instance().show(symbol, body, priceAlertPayload(alertId, count, symbol));
}

} // namespace vantorel
