/*
 * Holds the wording of the follow-through button and dialog in four languages, plus the labels of
 * the outcome codes. Each function hands its variants to the localisation object in force at the
 * time of the call and returns the chosen text. A returned string therefore stays in its language,
 * and a language change shows only once the texts are fetched again.
 */
#include "panels/scanner/intelligence/follow_through/follow_through_texts.h"

#include "l10n/app_localizations.h"

namespace vantorel::followThroughText {
namespace {
// The argument order is fixed: English, Malay, Simplified Chinese, Traditional Chinese. All four
// are plain string views, so the compiler cannot notice two swapped ones.
QString pick(QStringView en, QStringView ms, QStringView zh, QStringView zhHant)
{
    return AppLocalizations::current().pick(en, ms, zh, zhHant);
}
} // namespace

QString title() { return pick(u"Measured follow-through", u"Susulan diukur", u"实测后续走势", u"實測後續走勢"); }
QString close() { return pick(u"Close", u"Tutup", u"关闭", u"關閉"); }
QString note()
{
    return pick(u"Observed after confirmation, including later prices — not a forecast, entry signal or trade result.",
                u"Pemerhatian selepas pengesahan, termasuk harga kemudian — bukan ramalan, isyarat masuk atau hasil "
                u"dagangan.",
                u"确认之后的观察，包含后来价格 — 并非预测、入场信号或交易结果。",
                u"確認之後的觀察，包含後來價格 — 並非預測、入場訊號或交易結果。");
}
// Shown in place of the rows and windows when the episode has no windows and its status is
// LEFT_CENSORED.
QString leftCensored()
{
    return pick(u"This episode started before the replay window, or its origin is unknown. It is excluded from "
                u"measurements; try a wider window.",
                u"Episod ini bermula sebelum tetingkap ulangan, atau asalnya tidak diketahui. Ia dikecualikan daripada "
                u"ukuran; cuba tetingkap lebih luas.",
                u"本次走势在回放窗口之前已开始，或起点未知，因此不纳入测量。请尝试更大的窗口。",
                u"本次走勢在重播視窗之前已開始，或起點未知，因此不納入測量。請嘗試更大的視窗。");
}
// Serves both a missing episode and one without windows whose status is anything but
// LEFT_CENSORED.
QString selectConfirmed()
{
    return pick(u"Select a confirmed breakout to inspect its measured outcome.",
                u"Pilih penembusan disahkan untuk melihat hasil yang diukur.", u"选择已确认突破，查看其后续实测结果。",
                u"選擇已確認突破，查看其後續實測結果。");
}
QString direction() { return pick(u"Direction", u"Arah", u"方向", u"方向"); }
QString firstConfirmation()
{
    return pick(u"First confirmation", u"Pengesahan pertama", u"首次确认时间", u"首次確認時間");
}
QString measuredAsOf() { return pick(u"Measured as of", u"Diukur setakat", u"测量截至", u"測量截至"); }
// The level that the reclaim line refers to; it is distinct from the first confirmation price,
// which has its own row.
QString originalLevel()
{
    return pick(u"Original breakout level", u"Aras penembusan asal", u"原始突破价位", u"原始突破價位");
}
QString firstConfirmationPrice()
{
    return pick(u"First confirmation price", u"Harga pengesahan pertama", u"首次确认价格", u"首次確認價格");
}
// The unit is named because the excursion lines are in multiples of ATR, while this row is an
// amount in price.
QString frozenAtr()
{
    return pick(u"Frozen ATR (price units)", u"ATR tetap (unit harga)", u"固定ATR（价格单位）", u"固定ATR（價格單位）");
}
// Heads the summary parts, and is set in the model even when no summary entry follows.
QString episodesHeading()
{
    return pick(u"Distinct confirmed episodes in this replay window", u"Episod disahkan berbeza dalam tetingkap ulangan ini",
                u"本回放窗口内不同的已确认走势段", u"本重播視窗內不同的已確認走勢段");
}
// Used as a line without a value, placed before a window's measurements so that they are read as
// provisional.
QString notComplete()
{
    return pick(u"Only closed candles so far; the window is not complete.",
                u"Hanya lilin tertutup setakat ini; tetingkap belum lengkap.", u"仅包含目前已收盘K线；观察窗口尚未完整。",
                u"僅包含目前已收盤K線；觀察視窗尚未完整。");
}
QString lastCandleClose()
{
    return pick(u"Last measured candle close", u"Penutupan lilin terakhir diukur", u"最后测量K线收盘时间",
                u"最後測量K線收盤時間");
}
// The time shown is the close of the candle that touched a barrier, not the moment of the touch
// inside it.
QString firstTouchClose()
{
    return pick(u"First barrier-touch candle close", u"Penutupan lilin sentuhan halangan pertama",
                u"首次触及阈值K线收盘时间", u"首次觸及閾值K線收盤時間");
}
// The label promises a move measured along the signal, so a fall after a downward signal should
// read as positive. The sign has to arrive with the value, as the formatting does not flip it.
QString moveInDirection()
{
    return pick(u"Move in signal direction (%)", u"Pergerakan mengikut arah isyarat (%)", u"信号方向价格变动（%）",
                u"訊號方向價格變動（%）");
}
// The unit sits in the label, here and in the adverse counterpart, because the value is printed
// with two decimals and no suffix.
QString favorableExcursion()
{
    return pick(u"Favorable excursion (ATR)", u"Pergerakan memihak (ATR)", u"有利幅度（ATR）", u"有利幅度（ATR）");
}
QString adverseExcursion()
{
    return pick(u"Adverse excursion (ATR)", u"Pergerakan melawan (ATR)", u"不利幅度（ATR）", u"不利幅度（ATR）");
}
QString reclaimed()
{
    return pick(u"5m close reclaimed the level", u"Penutupan 5m menawan semula aras", u"5m收盘已收复价位",
                u"5m收盤已收復價位");
}
// Stands as the value of the reclaim line, and only for a window that has an observation time; it
// says "observed" because a later candle may still reclaim the level.
QString noReclaim()
{
    return pick(u"No observed reclaim", u"Tiada penawanan semula diperhatikan", u"未观察到收复价位", u"未觀察到收復價位");
}
// A line without a value that precedes the rate and counts of a summary part flagged as having
// insufficient evidence.
QString smallSample()
{
    return pick(u"Small sample — descriptive only", u"Sampel kecil — deskriptif sahaja", u"样本较少 — 仅作描述",
                u"樣本較少 — 僅作描述");
}
// Worded after the barrier reached first, to match the CONTINUED label, so that it is not taken
// for a rate of lasting trends.
QString continuationRate()
{
    return pick(u"Observed +1 ATR-first rate", u"Kadar +1 ATR dahulu diperhatikan", u"实测先达+1 ATR比率",
                u"實測先達+1 ATR比率");
}
QString eligible()
{
    return pick(u"Eligible mature episodes", u"Episod matang layak", u"符合条件的完整观察段", u"符合條件的完整觀察段");
}
QString excluded() { return pick(u"Excluded episodes", u"Episod dikecualikan", u"排除的观察段", u"排除的觀察段"); }
// Explains the terms used by the labels and outcome codes, so a change to their meaning has to be
// carried into all four languages here. Adjacent literals join with nothing between them: the
// English and Malay pieces need their trailing spaces, and the comma after a block is what ends a
// language.
QString methodology()
{
    return pick(
        u"Price and ATR are frozen at the first confirmation in each distinct episode. +1 ATR first means a favorable "
        u"move was reached before −1 ATR, not that the trend is still continuing. Only closed 5m candles are measured; "
        u"full candles supply MFE/MAE. A barrier touched in the partially elapsed first candle, or both barriers in one "
        u"candle, is ambiguous. Level reclaim means a 5m close back through the original level. Pending, ambiguous and "
        u"missing-data windows are excluded from historical rates. Episodes may overlap and are not independent "
        u"samples.",
        u"Harga dan ATR dikekalkan pada pengesahan pertama setiap episod berbeza. +1 ATR dahulu bermakna pergerakan "
        u"memihak dicapai sebelum −1 ATR, bukan trend masih berterusan. Hanya lilin 5m tertutup diukur; lilin penuh "
        u"membekalkan MFE/MAE. Sentuhan halangan pada lilin pertama yang sudah separa berlalu, atau kedua-dua halangan "
        u"dalam satu lilin, adalah kabur. Penawanan semula aras bermakna penutupan 5m kembali melintasi aras asal. "
        u"Tetingkap belum selesai, kabur dan data hilang dikecualikan daripada kadar sejarah. Episod mungkin bertindih "
        u"dan bukan sampel bebas.",
        u"每个独立走势段首次确认时固定价格与ATR。先达+1 ATR表示有利方向先于−1 ATR触及，并不表示当前趋势仍在延续。只测量已收盘5m "
        u"K线；完整K线用于计算有利/不利幅度。首次确认时已形成一部分的K线触及阈值，或同一K线触及两个阈值，均视为先后不明。收复价位"
        u"指5m收盘价返回并穿过原始突破价位。未完成、先后不明及缺失数据的窗口不计入历史比率。走势段可能重叠，并非统计独立样本。",
        u"每個獨立走勢段首次確認時固定價格與ATR。先達+1 ATR表示有利方向先於−1 ATR觸及，並不表示目前趨勢仍在延續。只測量已收盤5m "
        u"K線；完整K線用於計算有利／不利幅度。首次確認時已形成一部分的K線觸及閾值，或同一K線觸及兩個閾值，均視為先後不明。收復價位"
        u"指5m收盤價返回並穿過原始突破價位。未完成、先後不明及缺失資料的視窗不計入歷史比率。走勢段可能重疊，並非統計獨立樣本。");
}

} // namespace vantorel::followThroughText

namespace vantorel {

// The codes are shared with followThroughStatusColor, which compares the same strings on its own;
// a new code needs a branch here, and one there too if it is to have a colour.
QString followThroughStatusLabel(const QString &code)
{
    const AppLocalizations &l = AppLocalizations::current();
    // Says which barrier came first, not that the move is still going on.
    if (code == u"CONTINUED")
        return l.pick(u"+1 ATR first", u"+1 ATR dahulu", u"先达+1 ATR", u"先達+1 ATR");
    // The escape keeps the minus sign distinguishable from a hyphen in the source; it is the same
    // character that the methodology text uses.
    if (code == u"REVERSED")
        return l.pick(u"\u22121 ATR first", u"\u22121 ATR dahulu", u"先达\u22121 ATR", u"先達\u22121 ATR");
    // For a window in which neither barrier was reached, as opposed to PENDING below, whose window
    // is still running.
    if (code == u"UNRESOLVED")
        return l.pick(u"Neither barrier reached", u"Tiada halangan dicapai", u"均未触及阈值", u"均未觸及閾值");
    if (code == u"PENDING")
        return l.pick(u"Window still developing", u"Tetingkap masih berkembang", u"观察窗口尚未结束", u"觀察視窗尚未結束");
    if (code == u"AMBIGUOUS")
        return l.pick(u"Timing / order ambiguous", u"Masa / urutan kabur", u"触及时点／先后不明", u"觸及時點／先後不明");
    if (code == u"DATA_GAP")
        return l.pick(u"Missing / invalid candle data", u"Data lilin hilang / tidak sah", u"K线数据缺失／无效",
                      u"K線資料缺失／無效");
    // Also reached by an empty code, which is what a window without a status string yields.
    return l.pick(u"Reference price / ATR unavailable", u"Harga rujukan / ATR tidak tersedia", u"参考价格／ATR不可用",
                  u"參考價格／ATR不可用");
}

} // namespace vantorel
