/*
 * Supplies the wording of the order-flow panels in English, Malay, Simplified Chinese and
 * Traditional Chinese. Fixed texts hand their four wordings to pickText in that order, while texts
 * built around a value switch on the language themselves and fall back to English. Many texts are
 * fragments of a longer line: a blank at the end leaves room for a value, and a leading " · "
 * separates the fragment from what stands before it. Those blanks and separators are part of the
 * text and have to survive a change of wording.
 */
#include "chart/indicators/flow/order_flow_texts.h"

using namespace Qt::StringLiterals;

namespace vantorel::orderFlowText {

QString tradeCount(AppLanguage l) { return pickText(l, u"Trade Count", u"Kiraan Dagangan", u"成交笔数", u"成交筆數"); }
QString noData(AppLanguage l) { return pickText(l, u"No data", u"Tiada data", u"无数据", u"無資料"); }

// Built whole per language because Chinese puts a measure word after the count, which a prefix
// alone could not express. Both values arrive already formatted: "1,200" and "54%" give "Trades
// 1,200 · Taker buy 54%" in English.
QString tradesReadout(AppLanguage l, const QString &count, const QString &share)
{
    switch (l) {
    case AppLanguage::Malay:
        return u"Dagangan "_s + count + u" · Beli pengambil "_s + share;
    case AppLanguage::SimplifiedChinese:
        return u"成交 "_s + count + u" 笔 · 主动买入 "_s + share;
    case AppLanguage::TraditionalChinese:
        return u"成交 "_s + count + u" 筆 · 主動買入 "_s + share;
    default:
        return u"Trades "_s + count + u" · Taker buy "_s + share;
    }
}

QString takerFlow(AppLanguage l) { return pickText(l, u"Taker Flow", u"Aliran Taker", u"主动成交", u"主動成交"); }
QString takerFlowBuy(AppLanguage l)
{
    return pickText(l, u"Taker Flow  Buy ", u"Aliran Taker  Beli ", u"主动成交  买入 ", u"主動成交  買入 ");
}
// The leading separator lets this follow the value placed after takerFlowBuy or buy; net and cvd
// continue a line in the same way.
QString sell(AppLanguage l) { return pickText(l, u" · Sell ", u" · Jual ", u" · 卖出 ", u" · 賣出 "); }
QString net(AppLanguage l) { return pickText(l, u" · Net ", u" · Bersih ", u" · 净额 ", u" · 淨額 "); }
// The abbreviation is the same in all four languages, so the parameter stays unnamed and unused.
QString cvd(AppLanguage) { return u" · CVD "_s; }
QString futuresOnly(AppLanguage l)
{
    return pickText(l, u" · Futures volumes only", u" · Volum niaga hadapan sahaja", u" · 仅合约成交量", u" · 僅合約成交量");
}
QString bullishDivergence(AppLanguage l)
{
    return pickText(l, u"Bullish divergence · Price down, CVD up", u"Pencapahan bullish · Harga turun, CVD naik",
                    u"看涨背离 · 价格下跌，CVD 上升", u"看漲背離 · 價格下跌，CVD 上升");
}
QString bearishDivergence(AppLanguage l)
{
    return pickText(l, u"Bearish divergence · Price up, CVD down", u"Pencapahan bearish · Harga naik, CVD turun",
                    u"看跌背离 · 价格上涨，CVD 下降", u"看跌背離 · 價格上漲，CVD 下降");
}
// The counterpart of divergencesFound for a count of zero, which that function does not treat
// specially.
QString noClearDivergence(AppLanguage l)
{
    return pickText(l, u"Div: no clear divergence in the loaded candles",
                    u"Div: tiada penyimpangan yang jelas dalam lilin yang dimuatkan", u"背离：已加载的 K 线中没有明显背离",
                    u"背離：已載入的 K 線中沒有明顯背離");
}
QString divergencesFound(AppLanguage l, int count, const QString &time)
{
    // Plain digits without group separators, so 1200 reads "1200". The time is inserted exactly as
    // the caller formatted it.
    const QString n = QString::number(count);
    switch (l) {
    case AppLanguage::Malay:
        return u"Div: "_s + n + u" dalam lilin yang dimuatkan · terkini "_s + time;
    case AppLanguage::SimplifiedChinese:
        return u"背离：已加载的 K 线中有 "_s + n + u" 个 · 最近 "_s + time;
    case AppLanguage::TraditionalChinese:
        return u"背離：已載入的 K 線中有 "_s + n + u" 個 · 最近 "_s + time;
    default:
        return u"Div: "_s + n + u" in the loaded candles · latest "_s + time;
    }
}
// Short forms of the two divergence names; the full sentences are in bullishDivergence and
// bearishDivergence.
QString bullDivLabel(AppLanguage l) { return pickText(l, u"Bull div", u"Div naik", u"看涨背离", u"看漲背離"); }
QString bearDivLabel(AppLanguage l) { return pickText(l, u"Bear div", u"Div turun", u"看跌背离", u"看跌背離"); }
QString divSwitch(AppLanguage l) { return pickText(l, u"Div", u"Div", u"背离", u"背離"); }
QString divSwitchTooltip(AppLanguage l)
{
    // The figures (0.3 ATR, 10%, 5 candles, 20 coins) are plain text repeated in all four wordings
    // and tied to no constant here, so a change to the detection rules has to be carried into each
    // of them by hand. Adjacent literals are joined without anything between them, so a piece that
    // breaks between two words must end with its own blank.
    return pickText(
        l,
        u"Show divergences: Bull div where price makes a clearly lower swing low (at least 0.3 ATR) while CVD makes a "
        u"higher one, Bear div where price makes a clearly higher swing high while CVD makes a lower one (CVD by at "
        u"least 10% of its recent range). Swings are known 5 candles later. Context only: a backtest on 20 coins found "
        u"no reliable edge in them.",
        u"Tunjukkan pencapahan: Div naik apabila harga membuat ayunan rendah yang jelas lebih rendah (sekurang-kurangnya "
        u"0.3 ATR) sementara CVD membuat yang lebih tinggi, Div turun apabila harga membuat ayunan tinggi yang jelas "
        u"lebih tinggi sementara CVD membuat yang lebih rendah (CVD sekurang-kurangnya 10% daripada julat terkininya). "
        u"Ayunan diketahui 5 lilin kemudian. Sebagai konteks sahaja: ujian balik pada 20 syiling tidak menemui kelebihan "
        u"yang boleh dipercayai.",
        u"显示背离：价格创出明显更低的波段低点（至少 0.3 ATR）而 CVD 走高时为看涨背离；价格创出明显更高的波段高点而 CVD "
        u"走低时为看跌背离（CVD 变化至少为其近期区间的 10%）。波段要在 5 根 K 线之后才能确认。仅供参考：对 20 个币种的回测"
        u"未发现可靠的优势。",
        u"顯示背離：價格創出明顯更低的波段低點（至少 0.3 ATR）而 CVD 走高時為看漲背離；價格創出明顯更高的波段高點而 CVD "
        u"走低時為看跌背離（CVD 變化至少為其近期區間的 10%）。波段要在 5 根 K 線之後才能確認。僅供參考：對 20 個幣種的回測"
        u"未發現可靠的優勢。");
}

QString largeTrades(AppLanguage l) { return pickText(l, u"Large Trades", u"Dagangan Besar", u"大额交易", u"大額交易"); }
QString liquidations(AppLanguage l) { return pickText(l, u"Liquidations", u"Likuidasi", u"强平事件", u"強平事件"); }
QString streamUnavailable(AppLanguage l)
{
    return pickText(l, u"Binance stream unavailable", u"Strim Binance tidak tersedia", u"币安数据流不可用",
                    u"幣安資料流無法使用");
}
QString loadingRecentTrades(AppLanguage l)
{
    return pickText(l, u"Loading recent trades…", u"Memuatkan dagangan terkini…", u"正在加载近期交易…", u"正在載入近期交易…");
}
// Speaks of one candle without a recording, which differs from a recorded candle whose totals are
// zero.
QString notRecorded(AppLanguage l)
{
    return pickText(l, u"Not recorded for this candle", u"Tidak direkodkan untuk lilin ini", u"此K线未记录", u"此K線未記錄");
}
QString buy(AppLanguage l) { return pickText(l, u"Buy ", u"Beli ", u"买入 ", u"買入 "); }
// Goes behind a number, hence the leading blank; largeAtLeast goes in front of one.
QString tradesSuffix(AppLanguage l) { return pickText(l, u" trades", u" dagangan", u" 笔", u" 筆"); }
QString largeAtLeast(AppLanguage l) { return pickText(l, u"Large ≥ ", u"Besar ≥ ", u"大额 ≥ ", u"大額 ≥ "); }
QString longLiquidations(AppLanguage l)
{
    return pickText(l, u"Long liquidations ", u"Likuidasi long ", u"多头强平 ", u"多頭強平 ");
}
// Starts with a separator while longLiquidations does not, so the long side has to come first on
// the line.
QString shortLiquidations(AppLanguage l)
{
    return pickText(l, u" · Short liquidations ", u" · Likuidasi short ", u" · 空头强平 ", u" · 空頭強平 ");
}
QString eventsSuffix(AppLanguage l) { return pickText(l, u" events", u" peristiwa", u" 个事件", u" 個事件"); }
// Chinese wraps the time between two words, whereas Malay and English only put one in front, so a
// shared prefix would not do.
QString since(AppLanguage l, const QString &time)
{
    switch (l) {
    case AppLanguage::SimplifiedChinese:
    case AppLanguage::TraditionalChinese:
        return u"自 "_s + time + u" 起"_s;
    case AppLanguage::Malay:
        return u"sejak "_s + time;
    default:
        return u"since "_s + time;
    }
}

} // namespace vantorel::orderFlowText
