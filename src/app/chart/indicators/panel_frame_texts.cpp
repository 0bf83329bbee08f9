/*
 * Words the indicator panels' buttons and statuses in four languages, each function handing
 * pickText one text in the fixed order English, Malay, Simplified Chinese, Traditional Chinese;
 * swapped arguments would still compile and show the wrong language.
 */
#include "chart/indicators/panel_frame_texts.h"

namespace vantorel::panelText {

QString openFullScreen(AppLanguage l) { return pickText(l, u"Open full screen", u"Buka skrin penuh", u"全屏打开", u"以全螢幕開啟"); }
QString backToAllPanels(AppLanguage l)
{
    return pickText(l, u"Back to all panels", u"Kembali ke semua panel", u"返回所有面板", u"返回所有面板");
}
QString dragToReorder(AppLanguage l)
{
    return pickText(l, u"Drag to reorder", u"Seret untuk menyusun semula", u"拖动以重新排序", u"拖曳以重新排序");
}
QString moveUp(AppLanguage l) { return pickText(l, u"Move up", u"Alih ke atas", u"上移", u"上移"); }
QString moveDown(AppLanguage l) { return pickText(l, u"Move down", u"Alih ke bawah", u"下移", u"下移"); }
QString removePanel(AppLanguage l) { return pickText(l, u"Remove panel", u"Buang panel", u"移除面板", u"移除面板"); }

// Thirteen closes give twelve changes, as many as the 12-period line of cachedRsi needs for its
// first value. The number stands inside each translation, so another period means editing four
// strings.
QString rsiNeedsCloses(AppLanguage l)
{
    return pickText(l, u"Needs 13 consecutive closes", u"Perlu 13 harga penutupan berturutan", u"需要13个连续收盘价",
                    u"需要13個連續收盤價");
}
QString rsiOverbought(AppLanguage l) { return pickText(l, u"RSI Overbought", u"RSI Terlebih Beli", u"RSI 超买", u"RSI 超買"); }
QString rsiNeutral(AppLanguage l) { return pickText(l, u"RSI Neutral", u"RSI Neutral", u"RSI 中性", u"RSI 中性"); }
QString rsiOversold(AppLanguage l) { return pickText(l, u"RSI Oversold", u"RSI Terlebih Jual", u"RSI 超卖", u"RSI 超賣"); }

QString noData(AppLanguage l) { return pickText(l, u"No data", u"Tiada data", u"无数据", u"無資料"); }

} // namespace vantorel::panelText
