/*
 * Supplies the wording of the price-alert sheet in English, Malay, Simplified Chinese and
 * Traditional Chinese. The functions hand pick() the variants in that fixed order, so a swapped
 * pair would still compile and show the wrong language. Where a text carries a %1 placeholder,
 * arg() fills it after the pick, which lets each translation put the value where its grammar needs
 * it. Nothing is stored between calls, so the functions can be called in any order.
 */
#include "alerts/price_alert_sheet_texts.h"

#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel::alertSheetText {
namespace {
const AppLocalizations &l10n()
{
    // Asked for on each call instead of being kept, so a text follows the localizations current
    // when it is built; a string already returned does not change.
    return AppLocalizations::current();
}
} // namespace

QString direction(bool isUp)
{
    // Ends without a space or a price, unlike alertTileText::directionTitle(), which joins the
    // price straight on.
    return isUp ? l10n().pick(u"Price rises to", u"Harga naik ke", u"价格涨到", u"價格漲到")
                : l10n().pick(u"Price falls to", u"Harga turun ke", u"价格跌到", u"價格跌到");
}

QString decreasePrice()
{
    return l10n().pick(u"Decrease price", u"Turunkan harga", u"降低价格", u"降低價格");
}

QString increasePrice()
{
    return l10n().pick(u"Increase price", u"Naikkan harga", u"提高价格", u"提高價格");
}

QString farAway(int percent)
{
    // Just the %1 is a placeholder; arg() leaves the percent sign after it alone, so 11 gives "11%
    // away". A translation has to keep both signs.
    return l10n()
        .pick(u"This price is %1% away from the current price. Please double-check it.",
              u"Harga ini %1% jauh daripada harga semasa. Sila semak semula.", u"此价格与当前价格相差 %1%，请再次确认。",
              u"此價格與目前價格相差 %1%，請再次確認。")
        .arg(percent);
}

QString limitReached(int limit)
{
    return l10n()
        .pick(u"Up to %1 alerts per coin.", u"Sehingga %1 makluman bagi setiap syiling.", u"每个币种最多 %1 个提醒。",
              u"每個幣種最多 %1 個提醒。")
        .arg(limit);
}

QString samePrice()
{
    return l10n().pick(u"Enter a price above or below the current price.",
                       u"Masukkan harga di atas atau di bawah harga semasa.", u"请输入高于或低于当前价格的价格。",
                       u"請輸入高於或低於目前價格的價格。");
}

QString frequency()
{
    return l10n().pick(u"Frequency", u"Kekerapan", u"频率", u"頻率");
}

QString frequencyTooltip()
{
    return l10n().pick(u"How often the alert may fire.", u"Berapa kerap makluman boleh dicetuskan.",
                       u"提醒可触发的频率。", u"提醒可觸發的頻率。");
}

// Spells out the rule that alertTileText::frequencyLabel() names in a word or two, so a new
// frequency needs a case in both switches.
QString frequencyDescription(PriceAlertFrequency value)
{
    switch (value) {
    case PriceAlertFrequency::once:
        return l10n().pick(u"Fires once, then switches off.", u"Dicetuskan sekali, kemudian dimatikan.",
                           u"触发一次后自动关闭。", u"觸發一次後自動關閉。");
    case PriceAlertFrequency::daily:
        return l10n().pick(u"Fires at most once a day (your timezone).",
                           u"Dicetuskan paling banyak sekali sehari (zon waktu anda).",
                           u"每天最多触发一次（按您的时区）。", u"每天最多觸發一次（按您的時區）。");
    case PriceAlertFrequency::everyTime:
        return l10n().pick(u"Fires each time the price reaches the level again after moving back.",
                           u"Dicetuskan setiap kali harga mencapai paras itu semula selepas berpatah balik.",
                           u"价格回落后再次到达该价位时都会触发。", u"價格回落後再次到達該價位時都會觸發。");
    }
    // Reached for a value outside the cases above. With no default in the switch, compilers that
    // check enum switches can report a missing case.
    return {};
}

QString createAlert()
{
    return l10n().pick(u"Create alert", u"Cipta makluman", u"创建提醒", u"建立提醒");
}

QString savedNote()
{
    return l10n().pick(u"Alerts are saved to your account and checked while the app is open on any of your devices.",
                       u"Makluman disimpan dalam akaun anda dan disemak semasa aplikasi dibuka pada mana-mana peranti anda.",
                       u"提醒保存在您的账户中，在您任一设备打开应用时进行检查。",
                       u"提醒儲存在您的帳戶中，在您任一裝置開啟應用程式時進行檢查。");
}

QString currentAlerts()
{
    return l10n().pick(u"Current alerts", u"Makluman semasa", u"当前提醒", u"目前提醒");
}

QString deleteAll()
{
    return l10n().pick(u"Delete all", u"Padam semua", u"全部删除", u"全部刪除");
}

QString noAlertsForCoin()
{
    return l10n().pick(u"No alerts for this coin yet.", u"Belum ada makluman untuk syiling ini.", u"此币种暂无提醒。",
                       u"此幣種暫無提醒。");
}

QString deleteAllQuestion(const QString &symbol)
{
    // The symbol goes in through a single arg() call, so a percent sign inside it is not expanded
    // again.
    return l10n()
        .pick(u"Delete all %1 alerts?", u"Padam semua makluman %1?", u"删除 %1 的全部提醒？", u"刪除 %1 的全部提醒？")
        .arg(symbol);
}

QString cancel()
{
    return l10n().pick(u"Cancel", u"Batal", u"取消", u"取消");
}

QString alertCreated()
{
    return l10n().pick(u"Alert created", u"Makluman dicipta", u"提醒已创建", u"提醒已建立");
}

} // namespace vantorel::alertSheetText
