/*
 * Supplies the panel's fixed wording in four languages: English, Malay, Simplified Chinese and
 * Traditional Chinese. Each public function takes no arguments and hands its four literals to one
 * local helper, which asks the current AppLocalizations to choose. Nothing is cached here, so a
 * caller that keeps a returned string must call again to get wording for a newly chosen language.
 */
#include "panels/scanner/insights/scanner_insights_texts.h"

#include "l10n/app_localizations.h"

namespace vantorel::scannerInsightsText {
namespace {
// The four parameters share one type, so the compiler accepts swapped translations; keep the order
// en, ms, zh, zhHant. The views point at string literals, which live as long as the program, so no
// buffer needs managing here.
QString pick(QStringView en, QStringView ms, QStringView zh, QStringView zhHant)
{
    return AppLocalizations::current().pick(en, ms, zh, zhHant);
}
} // namespace

QString title()
{
    return pick(u"Scanner Signal Insights", u"Wawasan Isyarat Pengimbas", u"扫描信号洞察", u"掃描訊號洞察");
}
QString tileView() { return pick(u"Tile view", u"Paparan jubin", u"方块视图", u"方塊檢視"); }
QString trendLanes() { return pick(u"Trend lanes", u"Lorong trend", u"趋势分轨", u"趨勢分軌"); }
QString openFullScreen() { return pick(u"Open full screen", u"Buka skrin penuh", u"全屏打开", u"全螢幕開啟"); }
QString refresh() { return pick(u"Refresh", u"Muat semula", u"刷新", u"重新整理"); }
QString removeWidget() { return pick(u"Remove widget", u"Buang widget", u"移除组件", u"移除元件"); }
QString filterAndSort() { return pick(u"Filter and sort", u"Tapis dan isih", u"筛选与排序", u"篩選與排序"); }
QString coinSymbol()
{
    // Only the words around the sample are translated: "e.g." becomes "cth." or "如", while BTC
    // stays as it is. The Chinese texts use full-width brackets.
    return pick(u"Coin Symbol (e.g. BTC)", u"Simbol Syiling (cth. BTC)", u"币种代码（如 BTC）", u"幣種代碼（如 BTC）");
}
QString lookback() { return pick(u"Lookback", u"Tempoh imbas balik", u"回看时长", u"回看時長"); }

QString bullish() { return pick(u"Bullish", u"Menaik", u"看涨", u"看漲"); }
// Both Chinese scripts write this word alike, yet each slot is still filled because the helper
// takes all four.
QString bearish() { return pick(u"Bearish", u"Menurun", u"看跌", u"看跌"); }
QString neutral() { return pick(u"Neutral", u"Neutral", u"中性", u"中性"); }
QString breakoutWatch() { return pick(u"Breakout watch", u"Pemerhatian penembusan", u"突破观察", u"突破觀察"); }
QString breakoutOrBreakdown()
{
    // Malay uses "Penembusan" for both directions, so "menaik" (up) and "menurun" (down) carry the
    // difference. Keep them in step with bullishBreakout() and bearishBreakdown().
    return pick(u"Breakout / breakdown", u"Penembusan menaik / menurun", u"突破 / 跌破", u"突破 / 跌破");
}
QString confirmedBreakout() { return pick(u"Confirmed breakout", u"Penembusan disahkan", u"突破已确认", u"突破已確認"); }
QString failedBreakout() { return pick(u"Failed breakout", u"Penembusan gagal", u"突破失败", u"突破失敗"); }
QString bearishBreakdown() { return pick(u"Bearish breakdown", u"Penembusan menurun", u"向下跌破", u"向下跌破"); }
QString bullishBreakout() { return pick(u"Bullish breakout", u"Penembusan menaik", u"向上突破", u"向上突破"); }

QString breakoutLevel() { return pick(u"Breakout level", u"Aras penembusan", u"突破位", u"突破位"); }
QString support() { return pick(u"Support", u"Sokongan", u"支撑", u"支撐"); }
QString resistance() { return pick(u"Resistance", u"Rintangan", u"阻力", u"阻力"); }
QString volumeExpansion() { return pick(u"Volume expansion", u"Pengembangan volum", u"成交量扩张", u"成交量擴張"); }
// ATR stays in Latin letters in every language.
QString atrExpansion() { return pick(u"ATR expansion", u"Pengembangan ATR", u"ATR 扩张", u"ATR 擴張"); }
QString alignedTimeframes() { return pick(u"Aligned timeframes", u"Rangka masa sejajar", u"对齐周期", u"對齊週期"); }

QString observedAt() { return pick(u"Observed at", u"Diperhatikan pada", u"观察时间", u"觀察時間"); }

QString earlyTimeframes() { return pick(u"Early timeframes", u"Rangka masa awal", u"早期时间周期", u"早期時間週期"); }
QString intradayTimeframes()
{
    return pick(u"Intraday timeframes", u"Rangka masa intrahari", u"日内时间周期", u"日內時間週期");
}
QString higherTimeframes()
{
    return pick(u"Higher timeframes", u"Rangka masa lebih tinggi", u"较高时间周期", u"較高時間週期");
}

} // namespace vantorel::scannerInsightsText
