/*
 * Holds the wording of the Market Pulse panel, one function per phrase. Each function passes its
 * translations to pick() on the language object in one fixed order (English, Malay, Simplified
 * Chinese, Traditional Chinese) and returns what pick() gives. The functions share no state and
 * look the language up at every call, so a text already handed out does not follow a later change
 * of language. Swapping two translations still compiles, so the order has to be checked by eye.
 */
#include "panels/evidence/pulse/pulse_texts.h"

#include "l10n/app_localizations.h"

namespace vantorel::pulseText {

QString title(const AppLocalizations &l) { return l.pick(u"Market Pulse", u"Nadi Pasaran", u"市场脉搏", u"市場脈搏"); }
QString openFullScreen(const AppLocalizations &l) { return l.pick(u"Open full screen", u"Buka skrin penuh", u"全屏打开", u"以全螢幕開啟"); }
QString refresh(const AppLocalizations &l) { return l.pick(u"Refresh", u"Segar Semula", u"刷新", u"重新整理"); }
QString viewSummary(const AppLocalizations &l) { return l.pick(u"Summary", u"Ringkasan", u"汇总", u"摘要"); }
QString viewHeatmap(const AppLocalizations &l) { return l.pick(u"Heat map", u"Peta haba", u"热力图", u"熱力圖"); }

QString missing(const AppLocalizations &l) { return l.pick(u"Missing", u"Tiada data", u"数据缺失", u"資料缺失"); }
QString stale(const AppLocalizations &l) { return l.pick(u"Stale", u"Lapuk", u"已过期", u"已過期"); }
QString incomplete(const AppLocalizations &l) { return l.pick(u"Incomplete", u"Tidak lengkap", u"不完整", u"不完整"); }
QString bullish(const AppLocalizations &l) { return l.pick(u"Bullish", u"Menaik", u"看涨", u"看漲"); }
// Both Chinese arguments are identical because these characters are written the same way in either
// script; the fourth argument is still given, to keep each language in its own position.
QString bearish(const AppLocalizations &l) { return l.pick(u"Bearish", u"Menurun", u"看跌", u"看跌"); }
QString conflict(const AppLocalizations &l) { return l.pick(u"Conflict", u"Konflik", u"冲突", u"衝突"); }
QString mixed(const AppLocalizations &l) { return l.pick(u"Mixed", u"Bercampur", u"混合", u"混合"); }
QString neutral(const AppLocalizations &l) { return l.pick(u"Neutral", u"Neutral", u"中性", u"中性"); }
QString all(const AppLocalizations &l) { return l.pick(u"All", u"Semua", u"全部", u"全部"); }
QString aligned(const AppLocalizations &l) { return l.pick(u"Aligned", u"Selaras", u"一致", u"一致"); }
QString watchOnly(const AppLocalizations &l) { return l.pick(u"Watch Only", u"Pantauan Sahaja", u"仅供观察", u"僅供觀察"); }
QString sourceStatus(const AppLocalizations &l) { return l.pick(u"Source status", u"Status sumber", u"数据源状态", u"資料來源狀態"); }
QString alignmentScore(const AppLocalizations &l) { return l.pick(u"Alignment score", u"Skor penjajaran", u"对齐分数", u"對齊分數"); }
QString scannerScore(const AppLocalizations &l) { return l.pick(u"Scanner score", u"Skor pengimbas", u"扫描器分数", u"掃描器分數"); }
QString scanner(const AppLocalizations &l) { return l.pick(u"Scanner", u"Pengimbas", u"扫描器", u"掃描器"); }
QString noRecentData(const AppLocalizations &l) { return l.pick(u"No recent data", u"Tiada data terkini", u"暂无近期数据", u"暫無近期資料"); }
QString filterTitle(const AppLocalizations &l) { return l.pick(u"Filter and sort", u"Tapis dan susun", u"筛选和排序", u"篩選和排序"); }
QString symbolLabel(const AppLocalizations &l) { return l.pick(u"Symbol", u"Simbol", u"交易标的", u"交易標的"); }
// The gap before the unit belongs to the text, because only English goes without one: 5 becomes
// "5m", "5 min" or "5 分钟". A caller that added its own space would double it in the other three
// languages.
QString minuteUnit(const AppLocalizations &l) { return l.pick(u"m", u" min", u" 分钟", u" 分鐘"); }

QString scannerAgrees(const AppLocalizations &l) { return l.pick(u"Scanner agrees", u"Pengimbas setuju", u"扫描器一致", u"掃描器一致"); }
// summaryAbout() quotes this word, as well as those of opposing(), timeframes() and viewHeatmap(),
// in each language. Rewording one of them means changing that paragraph too, or the help names a
// label the user cannot find.
QString strengthening(const AppLocalizations &l) { return l.pick(u"Strengthening", u"Mengukuh", u"增强", u"增強"); }
QString opposing(const AppLocalizations &l) { return l.pick(u"Opposing", u"Bertentangan", u"反向", u"反向"); }
QString timeframes(const AppLocalizations &l) { return l.pick(u"Timeframes", u"Rangka masa", u"周期", u"週期"); }
// Says "this side" without naming bullish or bearish, so one sentence serves either side's empty
// list.
QString summaryEmpty(const AppLocalizations &l)
{
    return l.pick(u"No symbol has every MACD profile on this side right now.",
                  u"Tiada simbol yang semua profil MACDnya di pihak ini sekarang.",
                  u"目前没有币种的所有 MACD 配置都在此方向。", u"目前沒有幣種的所有 MACD 設定都在此方向。");
}
// Puts the summary's rules into prose: which side a symbol is listed on, then the sort order of
// the rows. By this text a symbol with 4 bullish and 2 bearish timeframes is listed as bullish
// only; at 3 against 3 the scanner-confirmed count decides, and if that ties too it appears on
// both sides. Nothing ties the wording to the ranking code, so a change of rule needs all four
// translations edited.
QString summaryAbout(const AppLocalizations &l)
{
    // Adjacent literals join into one argument, and only a comma starts the next language. The
    // English and Malay pieces end in a space where a line breaks between words; the Chinese
    // pieces need none.
    return l.pick(
        u"One row per symbol, on its dominant side only (more timeframes, then more scanner-confirmed ones; a tie "
        u"lists it on both), from fresh readings where every MACD profile points the same way on a timeframe. "
        u"Symbols where the scanner also agrees on more timeframes come first, then more MACD timeframes, then more "
        u"Strengthening (histogram growing in that direction). In Timeframes, ✓ marks scanner agreement; Opposing "
        u"counts timeframes where every profile points the other way. Tap a row to open it in the Heat map.",
        u"Satu baris bagi setiap simbol, di pihak dominannya sahaja (lebih banyak rangka masa, kemudian lebih banyak "
        u"yang disahkan pengimbas; jika seri, ia disenaraikan di kedua-dua pihak), daripada bacaan terkini yang semua "
        u"profil MACD menghala ke arah yang sama pada sesuatu rangka masa. Simbol yang turut dipersetujui pengimbas "
        u"pada lebih banyak rangka masa didahulukan, kemudian lebih banyak rangka masa MACD, kemudian lebih banyak "
        u"Mengukuh (histogram membesar ke arah itu). Dalam Rangka masa, ✓ menandakan persetujuan pengimbas; "
        u"Bertentangan mengira rangka masa yang semua profilnya menghala ke arah lain. Ketik baris untuk membukanya "
        u"dalam Peta haba.",
        u"每个币种一行，仅列在其主导方向（周期更多者优先，其次是扫描器确认更多者；持平则两边都列出），依据最新读数中"
        u"某周期上所有 MACD 配置方向一致的情况。扫描器也在更多周期上一致的币种排在前面，其次是 MACD 周期更多者，再其次"
        u"是增强更多者（柱状图朝该方向扩大）。在“周期”中，✓ 表示扫描器一致；“反向”统计所有配置都指向相反方向的周期数。"
        u"点按一行即可在热力图中打开。",
        u"每個幣種一列，僅列在其主導方向（週期較多者優先，其次是掃描器確認較多者；持平則兩邊都列出），依據最新讀數中"
        u"某週期上所有 MACD 設定方向一致的情況。掃描器也在更多週期上一致的幣種排在前面，其次是 MACD 週期較多者，再其次"
        u"是增強較多者（柱狀圖朝該方向擴大）。在「週期」中，✓ 表示掃描器一致；「反向」統計所有設定都指向相反方向的週期數。"
        u"點按一列即可在熱力圖中開啟。");
}

} // namespace vantorel::pulseText
