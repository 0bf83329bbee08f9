/*
 * Builds the ticker's phrases in the user's language. The fixed titles go through pick, which
 * takes the English, Malay, Simplified Chinese and Traditional Chinese texts in that order, while
 * firing joins its parts by hand because pair, target and price sit inside the sentence.
 */
#include "alerts/alert_ticker_texts.h"

using namespace Qt::StringLiterals;

namespace vantorel::tickerText {

// The caller passes target and price already formatted; they are inserted unchanged. A rising
// BTC/USDT with target 70000 and price 70120 reads "BTC/USDT has risen to 70000 (now 70120)".
QString firing(const AppLocalizations &language, bool up, const QString &pair, const QString &target,
               const QString &price)
{
    switch (language.language()) {
    case AppLanguage::Malay:
        return pair + (up ? u" telah naik ke "_s : u" telah turun ke "_s) + target + u" (kini "_s + price + u')';
    case AppLanguage::SimplifiedChinese:
        return pair + (up ? u" 已涨到 "_s : u" 已跌到 "_s) + target + u"（现价 "_s + price + u"）"_s;
    case AppLanguage::TraditionalChinese:
        return pair + (up ? u" 已漲到 "_s : u" 已跌到 "_s) + target + u"（現價 "_s + price + u"）"_s;
    // English also serves any language without a case of its own.
    default:
        return pair + (up ? u" has risen to "_s : u" has fallen to "_s) + target + u" (now "_s + price + u')';
    }
}

QString stopSound(const AppLocalizations &language)
{
    return language.pick(u"Stop sound", u"Hentikan bunyi", u"停止提示音", u"停止提示音");
}

QString scannerSignalsTitle(const AppLocalizations &language)
{
    return language.pick(u"Scanner Signals", u"Isyarat Pengimbas", u"扫描信号", u"掃描信號");
}

QString marketConfirmationTitle(const AppLocalizations &language)
{
    return language.pick(u"Market Confirmation", u"Pengesahan Pasaran", u"市场确认", u"市場確認");
}

QString usersTitle(const AppLocalizations &language)
{
    return language.pick(u"Users", u"Pengguna", u"用户", u"使用者");
}

QString recentAlerts(const AppLocalizations &language)
{
    return language.pick(u"Recent Alerts", u"Amaran Terkini", u"最新提醒", u"最新提醒");
}

} // namespace vantorel::tickerText
