/*
 * Supplies the wording of the Confluence view, looked up in the current localization at each call,
 * so text already placed in a label keeps its old language until the function is asked again.
 */
#include "panels/scanner/intelligence/confluence/confluence_texts.h"

#include "l10n/app_localizations.h"
#include "l10n/common_words.h"

namespace vantorel::confluenceText {

QString titleSuffix()
{
    return AppLocalizations::current().pick(u"Multi-timeframe confluence", u"Keselarasan berbilang rangka masa",
                                            u"多时间周期共振", u"多時間週期共振");
}
QString early() { return words::kEarly.in(AppLocalizations::current()); }
QString noRecentData()
{
    return AppLocalizations::current().pick(u"No recent data", u"Tiada data terkini", u"暂无近期数据", u"暫無近期資料");
}

} // namespace vantorel::confluenceText
