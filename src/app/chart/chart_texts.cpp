/*
 * Holds the chart's fixed labels and short messages in English, Malay, Simplified Chinese and
 * Traditional Chinese, in the argument order pickText() is given. None of them has a placeholder,
 * so callers can show them as returned. The language is picked on each call, so a text already set
 * on a widget stays as it is until the caller asks again.
 */
#include "chart/chart_texts.h"

#include "foundation/settings/app_language.h"

namespace vantorel::chartText {

QString noDataAvailable() { return pickText(u"No data available", u"Tiada data tersedia", u"暂无数据", u"暫無資料"); }
QString backToTop() { return pickText(u"Back to top", u"Kembali ke atas", u"返回顶部", u"回到頂部"); }
QString moveOrRemovePanels()
{
    return pickText(u"Move or remove panels", u"Alih atau buang panel", u"移动或移除面板", u"移動或移除面板");
}
QString done() { return pickText(u"Done", u"Selesai", u"完成", u"完成"); }
// One of a pair with showValues(); the two name opposite actions, so their wording should change
// together in all four languages.
QString hideValues()
{
    return pickText(u"Hide price and indicator values", u"Sembunyikan nilai harga dan penunjuk", u"隐藏价格与指标数值",
                    u"隱藏價格與指標數值");
}
QString showValues()
{
    return pickText(u"Show price and indicator values", u"Tunjukkan nilai harga dan penunjuk", u"显示价格与指标数值",
                    u"顯示價格與指標數值");
}
QString symbol() { return pickText(u"Symbol", u"Simbol", u"交易标的", u"交易標的"); }
// The toolbar's timeframe picker takes its label from chartToolbarText::selectTimeframe() instead,
// so a change here does not reach it.
QString timeframe() { return pickText(u"Timeframe", u"Jangka masa", u"周期", u"週期"); }
QString priceAlerts() { return pickText(u"Price alerts", u"Makluman harga", u"价格提醒", u"價格提醒"); }
QString more() { return pickText(u"More", u"Lagi", u"更多", u"更多"); }
QString editPanels() { return pickText(u"Edit panels", u"Sunting panel", u"编辑面板", u"編輯面板"); }
QString share() { return pickText(u"Share", u"Kongsi", u"分享", u"分享"); }
QString copyImage() { return pickText(u"Copy image", u"Salin imej", u"复制图片", u"複製圖片"); }
QString chartImageCopied()
{
    return pickText(u"Chart image copied.", u"Imej carta disalin.", u"图表图片已复制。", u"圖表圖片已複製。");
}
QString couldNotShare()
{
    return pickText(u"Could not share the chart.", u"Carta tidak dapat dikongsi.", u"无法分享图表。", u"無法分享圖表。");
}
// Kept shorter than the other price labels, as is swingLow().
QString swingHigh() { return pickText(u"Swing H", u"Ayunan T", u"波段高", u"波段高"); }
QString swingLow() { return pickText(u"Swing L", u"Ayunan R", u"波段低", u"波段低"); }
QString highestVisiblePrice()
{
    return pickText(u"Highest visible candle price", u"Harga lilin tertinggi yang kelihatan", u"可见K线最高价",
                    u"可見K線最高價");
}
QString lowestVisiblePrice()
{
    return pickText(u"Lowest visible candle price", u"Harga lilin terendah yang kelihatan", u"可见K线最低价",
                    u"可見K線最低價");
}
} // namespace vantorel::chartText
