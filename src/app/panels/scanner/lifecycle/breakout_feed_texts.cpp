/*
 * Supplies the wording of the breakout lifecycle view in English, Malay and Simplified and
 * Traditional Chinese. The functions are stateless: nearly all hand their four wordings to the
 * local pick(), which lets AppLocalizations choose one. The choice is made anew on each call, so
 * text built earlier keeps its old language until its caller asks again. The filter controls take
 * their labels from here.
 */
#include "panels/scanner/lifecycle/breakout_feed_texts.h"

#include "l10n/app_localizations.h"

namespace vantorel::breakoutFeedText {
namespace {
// The four parameters share one type, so wordings given in the wrong order still compile and
// appear under the wrong language. Keep to English, Malay, Simplified, Traditional.
QString pick(QStringView en, QStringView ms, QStringView zh, QStringView zhHant)
{
    return AppLocalizations::current().pick(en, ms, zh, zhHant);
}
} // namespace

QString all() { return pick(u"All", u"Semua", u"全部", u"全部"); }
QString allStates() { return pick(u"All states", u"Semua keadaan", u"全部状态", u"全部狀態"); }
QString fresh() { return pick(u"Fresh", u"Baharu", u"刚发生", u"剛發生"); }
QString holding() { return pick(u"Holding", u"Bertahan", u"维持", u"維持"); }
QString retesting() { return pick(u"Retesting", u"Uji semula", u"回测", u"回測"); }
QString extended() { return pick(u"Extended", u"Melanjut", u"已延伸", u"已延伸"); }
QString failed() { return pick(u"Failed", u"Gagal", u"失败", u"失敗"); }
QString reversed() { return pick(u"Reversed", u"Berbalik", u"已反转", u"已反轉"); }
QString expired() { return pick(u"Expired", u"Tamat", u"已过期", u"已過期"); }
QString pending() { return pick(u"Pending", u"Menunggu", u"待评估", u"待評估"); }

QString bullish() { return pick(u"Bullish", u"Menaik", u"看涨", u"看漲"); }
QString bearish() { return pick(u"Bearish", u"Menurun", u"看跌", u"看跌"); }
QString retry() { return pick(u"Retry", u"Cuba lagi", u"重试", u"重試"); }
QString noEpisodes()
{
    return pick(u"No breakout episodes in this window.", u"Tiada episod penembusan dalam tetingkap ini.",
                u"此时间范围内没有突破事件。", u"此時間範圍內沒有突破事件。");
}
QString trendLanes() { return pick(u"Trend lanes", u"Lorong trend", u"趋势分轨", u"趨勢分軌"); }
QString detectedAt() { return pick(u"Detected at", u"Dikesan pada", u"检测时间", u"偵測時間"); }

QString price() { return pick(u"Price", u"Harga", u"价格", u"價格"); }
QString breakoutLevel() { return pick(u"Breakout level", u"Paras penembusan", u"突破价位", u"突破價位"); }
QString current() { return pick(u"Current", u"Semasa", u"当前价", u"目前價"); }
QString fromLevel() { return pick(u"From level", u"Dari aras", u"距突破位", u"距突破位"); }
QString age() { return pick(u"Age", u"Usia", u"时长", u"時長"); }
// English and Malay keep the abbreviation, while both Chinese wordings spell the term out; mae()
// below does the same.
QString mfe() { return pick(u"MFE", u"MFE", u"最大有利变动", u"最大有利變動"); }
QString mae() { return pick(u"MAE", u"MAE", u"最大不利变动", u"最大不利變動"); }
QString events() { return pick(u"Events", u"Peristiwa", u"事件", u"事件"); }
QString volume() { return pick(u"Volume", u"Volum", u"成交量", u"成交量"); }
// The same in all four languages, so it needs no pick().
QString atr() { return QStringLiteral("ATR"); }
QString aligned() { return pick(u"Aligned", u"Sejajar", u"一致", u"一致"); }

QString filterAndSort() { return pick(u"Filter and sort", u"Tapis dan susun", u"筛选和排序", u"篩選和排序"); }
QString symbol() { return pick(u"Symbol", u"Simbol", u"交易对", u"交易對"); }
// Labels the minimum timeframe in the filter controls, not a start date; the time span has
// timeWindow().
QString from() { return pick(u"From", u"Dari", u"起始", u"起始"); }
QString timeWindow() { return pick(u"Time window", u"Tempoh masa", u"时间窗口", u"時間窗口"); }
QString direction() { return pick(u"Direction", u"Arah", u"方向", u"方向"); }
QString status() { return pick(u"Status", u"Status", u"状态", u"狀態"); }

} // namespace vantorel::breakoutFeedText
