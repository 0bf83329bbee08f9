/*
 * Holds the strip's wording, each text given to pickText in the same order: English, Malay,
 * Simplified Chinese, Traditional Chinese. The texts are picked on each call and not kept here, so
 * a caller has to ask again after a change of language.
 */
#include "chart/forecast/forecast_strip_texts.h"

#include "foundation/settings/app_language.h"

using namespace Qt::StringLiterals;

namespace vantorel::forecastStripText {

QString forecast() { return pickText(u"Forecast", u"Ramalan", u"预测", u"預測"); }
QString bullish() { return pickText(u"Bullish", u"Menaik", u"看涨", u"看漲"); }
QString neutral() { return pickText(u"Neutral", u"Neutral", u"中性", u"中性"); }
QString bearish() { return pickText(u"Bearish", u"Menurun", u"看跌", u"看跌"); }
QString noReliableForecast()
{
    return pickText(u"No reliable forecast for this coin", u"Tiada ramalan yang boleh dipercayai untuk syiling ini",
                    u"此币种暂无可靠预测", u"此幣種暫無可靠預測");
}
QString unavailable() { return pickText(u"Unavailable", u"Tidak tersedia", u"暂不可用", u"暫不可用"); }
QString usualSuffix(const QString &percent)
{
    // Every variant must keep its %1, where the finished percentage goes, sign included. The
    // Chinese forms have no leading space, since the full-width bracket brings its own.
    return pickText(u" (usual %1)", u" (biasa %1)", u"（通常 %1）", u"（通常 %1）").arg(percent);
}
QString tooltip()
{
    // Adjacent literals join without a gap, so the English and Malay pieces end in a space where a
    // word follows. Only the commas part the languages: one too many or too few would shift the
    // texts. The horizons named are fixed words, not taken from the rows.
    return pickText(
        u"From Market Forecast. Shown only for a horizon whose model beat the usual frequencies on unseen past data "
        u"(Promising); the edge is small. Bullish / Bearish: the chance the price is above / below a small no-move "
        u"band at the end of the horizon (30m, 1h or 4h); usual is how often that happens. Context only, not a buy or "
        u"sell signal.",
        u"Daripada Ramalan Pasaran. Ditunjukkan hanya untuk tempoh yang modelnya mengatasi kekerapan biasa pada data "
        u"lampau yang tidak pernah dilihat (Menjanjikan); kelebihannya kecil. Menaik / Menurun: peluang harga berada di "
        u"atas / di bawah jalur kecil tanpa pergerakan pada akhir tempoh (30m, 1h atau 4h); biasa ialah kekerapan hal itu "
        u"berlaku. Sebagai konteks sahaja, bukan isyarat beli atau jual.",
        u"来自市场预测。仅显示模型在未见过的历史数据上优于通常频率的周期（有潜力）；优势很小。看涨 / 看跌：周期结束时价格"
        u"高于 / 低于一个小的无变动区间的概率（30m、1h 或 4h）；通常值表示这种情况平时出现的频率。仅供参考，并非买入或卖出信号。",
        u"來自市場預測。僅顯示模型在未見過的歷史資料上優於通常頻率的週期（有潛力）；優勢很小。看漲 / 看跌：週期結束時價格"
        u"高於 / 低於一個小的無變動區間的機率（30m、1h 或 4h）；通常值表示這種情況平時出現的頻率。僅供參考，並非買入或賣出訊號。");
}

} // namespace vantorel::forecastStripText
