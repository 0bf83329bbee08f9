/*
 * Turns one firing of a price alert into a recorded notice and a desktop notification. The notice
 * goes to the alert service before any wording is tried; the title and body are then built in the
 * current language from the symbol, the parsed target and the ticker price. A target that does not
 * parse ends the path with a log line, otherwise the texts are shown under a key made from the
 * alert id and the trigger count.
 */
#include "alerts/price_alert_notification.h"

#include "alerts/alert_payload.h"
#include "alerts/alert_target.h"
#include "alerts/desktop_notifications.h"
#include "alerts/fired_alert_notice.h"
#include "alerts/price_alert.h"
#include "alerts/price_alert_service.h"
#include "alerts/price_text.h"
#include "foundation/debug_log.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {

std::optional<PriceAlertNotificationText> priceAlertNotificationText(const AppLocalizations &l10n,
                                                                    const PriceAlert &alert, double price)
{
    const std::optional<double> targetValue = parseAlertTarget(alert.targetPrice());
    if (!targetValue)
        return std::nullopt;
    const QString pair = alert.symbol() + u"/USDT"_s;
    const QString target = formatPrice(QVariant(*targetValue));
    const QString now = formatPrice(QVariant(price));
    PriceAlertNotificationText text;
    // pick takes the four texts in a fixed order, here English, Malay, Simplified Chinese and
    // Traditional Chinese; a changed wording has to keep its place in that order.
    text.title = l10n.pick(QString(pair + u" price alert"_s), QString(u"Makluman harga "_s + pair),
                           QString(pair + u" 价格提醒"_s), QString(pair + u" 價格提醒"_s));
    if (alert.isUp()) {
        text.body = l10n.pick(QString(pair + u" has risen to "_s + target + u" (now "_s + now + u')'),
                              QString(pair + u" telah naik ke "_s + target + u" (kini "_s + now + u')'),
                              QString(pair + u" 已涨到 "_s + target + u"（现价 "_s + now + u"）"_s),
                              QString(pair + u" 已漲到 "_s + target + u"（現價 "_s + now + u"）"_s));
    } else {
        text.body = l10n.pick(QString(pair + u" has fallen to "_s + target + u" (now "_s + now + u')'),
                              QString(pair + u" telah turun ke "_s + target + u" (kini "_s + now + u')'),
                              QString(pair + u" 已跌到 "_s + target + u"（现价 "_s + now + u"）"_s),
                              QString(pair + u" 已跌到 "_s + target + u"（現價 "_s + now + u"）"_s));
    }
    return text;
}

void showPriceAlertNotification(const PriceAlert &alert, double price, qint64 count)
{
    // Recorded before the text is tried, because the return below would otherwise lose the notice.
    // With no firedAt given, the firing time is the present moment.
    PriceAlertService::instance().recordFiredNotice(alert, count, true, price);
    const std::optional<PriceAlertNotificationText> text
        = priceAlertNotificationText(AppLocalizations::current(), alert, price);
    if (!text) {
        debugLog(u"Price alert "_s + QString::number(alert.id()) + u" not shown: target \""_s + alert.targetPrice()
                 + u"\" is not a number"_s);
        return;
    }
    // Not awaited: the firing path goes on while the service answers.
    QCoro::Task<bool> showing = DesktopNotifications::instance().show(
        text->title, text->body, alertFiringKey(alert.id(), count),
        alertNotificationPayload(QString::number(alert.id()), count, alert.symbol()));
}

} // namespace vantorel
