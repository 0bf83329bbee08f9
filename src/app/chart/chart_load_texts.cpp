/*
 * Supplies the wording for chart loads that are running, failed or were replaced by other candles.
 * Each function hands pickText() the same sentence in English, Malay, Simplified Chinese and
 * Traditional Chinese, in that order, and fills the placeholders afterwards, so all four versions
 * must carry the same ones.
 */
#include "chart/chart_load_texts.h"

#include "foundation/settings/app_language.h"
#include "l10n/api_error_texts.h"

using namespace Qt::StringLiterals;

namespace vantorel::chartLoadText {

QString couldNotLoad(const QString &choice)
{
    // Without a choice the sentence is a separate one, as filling %1 with nothing would leave "the
    // candles of ."
    if (choice.isEmpty())
        return pickText(u"Could not load the candles.", u"Lilin tidak dapat dimuatkan.", u"无法加载K线。", u"無法載入K線。");
    return pickText(u"Could not load the candles of %1.", u"Lilin %1 tidak dapat dimuatkan.", u"无法加载 %1 的K线。",
                    u"無法載入 %1 的K線。")
        .arg(choice);
}

QString loading(const QString &choice)
{
    return pickText(u"Loading %1…", u"Memuatkan %1…", u"正在加载 %1…", u"正在載入 %1…").arg(choice);
}

QString triesAgain()
{
    return pickText(u"The chart tries again by itself.", u"Carta akan mencuba semula dengan sendirinya.",
                    u"图表会自动重试。", u"圖表會自動重試。");
}

QString retry() { return pickText(u"Retry", u"Cuba semula", u"重试", u"重試"); }

QString notRefreshed(const QString &reason)
{
    return pickText(u"The candles could not be refreshed; the last ones are shown. %1",
                    u"Lilin tidak dapat disegar semula; yang terakhir ditunjukkan. %1",
                    u"K线无法刷新，显示的是上次的K线。%1", u"K線無法重新整理，顯示的是上次的K線。%1")
        .arg(reason);
}

QString substituted(const QString &asked, const QString &shown)
{
    // Both values go in with one arg() call, so a "%2" inside the first value is not taken for a
    // placeholder. The numbers also let a translation change the word order.
    return pickText(u"The exchange's %1 candles could not be loaded; the server's %2 candles are shown.",
                    u"Lilin %1 bursa tidak dapat dimuatkan; lilin %2 pelayan ditunjukkan.",
                    u"无法加载交易所的 %1 K线，现显示服务器的 %2 K线。",
                    u"無法載入交易所的 %1 K線，現顯示伺服器的 %2 K線。")
        .arg(asked, shown);
}

QString reasonOf(const std::exception_ptr &error)
{
    // The fallback handed to localizeApiError() along with the error and the current language.
    const QString noCandles = pickText(u"The server gave no candles.", u"Pelayan tidak memberikan lilin.",
                                       u"服务器未提供K线。", u"伺服器未提供K線。");
    return localizeApiError(AppLocalizations::current(), error, noCandles);
}

} // namespace vantorel::chartLoadText
