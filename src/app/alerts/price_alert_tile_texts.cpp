/*
 * Supplies the wording of the alert rows and their messages, in English, Malay, Simplified Chinese
 * and Traditional Chinese, the order in which pick() receives them. PriceAlertTile builds its
 * title, subtitle and tooltip from these texts, and asks again at each redraw.
 */
#include "alerts/price_alert_tile_texts.h"

#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel::alertTileText {
namespace {
const AppLocalizations &l10n()
{
    return AppLocalizations::current();
}
} // namespace

QString frequencyLabel(PriceAlertFrequency frequency)
{
    switch (frequency) {
    case PriceAlertFrequency::once:
        return l10n().pick(u"Once only", u"Sekali sahaja", u"仅一次", u"僅一次");
    case PriceAlertFrequency::daily:
        return l10n().pick(u"Once a day", u"Sekali sehari", u"每天一次", u"每天一次");
    case PriceAlertFrequency::everyTime:
        return l10n().pick(u"Every time", u"Setiap kali", u"每次", u"每次");
    }
    // Reached for a value outside the cases above; the row's subtitle then starts with an empty
    // label.
    return {};
}

QString directionTitle(bool isUp, const QString &price)
{
    // Each phrase ends in a space because the price is joined on with plus, not through arg(), so
    // a percent sign in the price text would stay as it is.
    return (isUp ? l10n().pick(u"Price rises to ", u"Harga naik ke ", u"价格涨到 ", u"價格漲到 ")
                 : l10n().pick(u"Price falls to ", u"Harga turun ke ", u"价格跌到 ", u"價格跌到 "))
        + price;
}

QString firedTimes(qint64 count)
{
    return l10n().pick(u"Fired %1×", u"Dicetuskan %1×", u"已触发 %1 次", u"已觸發 %1 次").arg(count);
}

QString deleteAlert()
{
    return l10n().pick(u"Delete alert", u"Padam makluman", u"删除提醒", u"刪除提醒");
}

// Shown when switching an alert on is refused because the service found a duplicate; no request is
// sent then.
QString duplicateAlert()
{
    return l10n().pick(u"An active alert with this price already exists.",
                       u"Makluman aktif dengan harga ini sudah wujud.", u"已存在相同价格的有效提醒。",
                       u"已存在相同價格的有效提醒。");
}

// One message for both requests of a row, switching and deleting.
QString couldNotSave()
{
    return l10n().pick(u"Could not save the alert. Please try again.",
                       u"Makluman tidak dapat disimpan. Sila cuba lagi.", u"无法保存提醒，请重试。",
                       u"無法儲存提醒，請重試。");
}

QString allAlerts()
{
    return l10n().pick(u"All alerts", u"Semua makluman", u"全部提醒", u"全部提醒");
}

QString noPriceAlertsYet()
{
    return l10n().pick(u"No price alerts yet.", u"Belum ada makluman harga.", u"暂无价格提醒。", u"暫無價格提醒。");
}

} // namespace vantorel::alertTileText
