/*
 * Supplies the replay panel's short phrases, picked from four wordings by the language in force at
 * the call, so a widget that keeps one must fetch it again after a language change.
 */
#include "panels/scanner/intelligence/replay/replay_texts.h"

#include "l10n/app_localizations.h"
#include "panels/scanner/intelligence/intelligence_texts.h"

namespace vantorel::replayText {
namespace {
// The order of the arguments is fixed: English, Malay, Simplified Chinese, Traditional Chinese.
QString pick(QStringView en, QStringView ms, QStringView zh, QStringView zhHant)
{
    return AppLocalizations::current().pick(en, ms, zh, zhHant);
}
} // namespace

QString noRecentData() { return pick(u"No recent data", u"Tiada data terkini", u"暂无近期数据", u"暫無近期資料"); }
QString noBreakout() { return pick(u"No breakout", u"Tiada penembusan", u"无突破", u"無突破"); }
QString openRecord()
{
    return pick(u"Open Zavuzo Vero record", u"Buka rekod Zavuzo Vero", u"打开 Zavuzo Vero 记录",
                u"開啟 Zavuzo Vero 記錄");
}
QString recordTitle()
{
    return intelligenceText::title() + u' ' + pick(u"Details", u"Butiran", u"详情", u"詳情");
}

} // namespace vantorel::replayText
