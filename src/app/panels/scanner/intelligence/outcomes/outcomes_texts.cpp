/*
 * Supplies the fixed words of the outcomes cards and trade rows in the current language, each
 * function handing its four variants to one helper that chooses at call time.
 */
#include "panels/scanner/intelligence/outcomes/outcomes_texts.h"

#include "l10n/app_localizations.h"

namespace vantorel::outcomesText {
namespace {
// The order is English, Malay, Simplified Chinese, Traditional Chinese; the four types are equal,
// so the compiler cannot catch a swap.
QString pick(QStringView en, QStringView ms, QStringView zh, QStringView zhHant)
{
    return AppLocalizations::current().pick(en, ms, zh, zhHant);
}
} // namespace

QString noRecentData() { return pick(u"No recent data", u"Tiada data terkini", u"暂无近期数据", u"暫無近期資料"); }
QString tradesTitle()
{
    return pick(u"Tenant trade outcomes", u"Hasil dagangan penyewa", u"租户交易结果", u"租戶交易結果");
}
// Takes the place of the exit price while a trade has none.
QString open() { return pick(u"Open", u"Terbuka", u"持仓中", u"持倉中"); }
QString samples() { return pick(u"Samples", u"Sampel", u"样本数", u"樣本數"); }
QString success() { return pick(u"Success", u"Kejayaan", u"成功率", u"成功率"); }
QString averageReturn() { return pick(u"Average return", u"Purata pulangan", u"平均回报", u"平均回報"); }
QString excursions() { return pick(u"MFE / MAE", u"MFE / MAE", u"最大有利 / 不利波动", u"最大有利 / 不利波動"); }
QString stopLoss() { return pick(u"SL", u"SL", u"止损", u"止損"); }
QString takeProfit() { return pick(u"TP", u"TP", u"止盈", u"止盈"); }
QString pnl() { return pick(u"PnL", u"Untung/Rugi", u"盈亏", u"盈虧"); }

} // namespace vantorel::outcomesText
