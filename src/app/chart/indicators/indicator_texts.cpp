/*
 * Supplies the indicator wording in English, Malay, Simplified Chinese and Traditional Chinese.
 * Two tables, built on first use and keyed by indicator id, hold the long names and the help
 * texts; their lookups return nothing for an id without an entry, while indicatorShortLabel()
 * falls back to the id itself. The functions in vantorel take the language from the caller. Those
 * in indicatorText take none and leave the choice to the pickText() overload without a language.
 * Translations are passed by position in one fixed order throughout, so a new text needs all four
 * in that order.
 */
#include "chart/indicators/indicator_catalogue.h"
#include "chart/indicators/indicator_texts.h"

#include <QHash>

#include "l10n/app_localizations.h"
#include "l10n/column_labels.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// One text in four languages. The fields are views and own nothing, which works because the tables
// fill them from string literals that live as long as the program. A view of a temporary QString
// would dangle once the table is built. The entries are filled by position, so two swapped
// translations still compile and show up only as the wrong language on screen.
struct Wording
{
    QStringView en;
    QStringView ms;
    QStringView zh;
    // Traditional Chinese is worded separately, not converted character by character from zh:
    // Bollinger Bands is 布林带 in zh but 布林通道 here, and a shortcut is 快捷方式 there but 捷徑 here. An
    // edit to one therefore needs its own wording in the other.
    QStringView zhHant;
};

// Bridges a table entry to pickText() and returns a QString, so callers of the lookups never
// handle the views themselves.
QString pick(const Wording &w, AppLanguage language)
{
    // pickText() takes the translations by position, in the order the fields are declared.
    // Reordering the fields means reordering this call and each table entry as well.
    return pickText(language, w.en, w.ms, w.zh, w.zhHant);
}

// Long names by indicator id. Not every indicator has one: "volume", "ichimoku", "basis",
// "largeTrades", "takerFlow", "tradeCount" and "liquidations" appear in helpTexts() but not here,
// so indicatorDisplayName() gives nothing for them. Adding an entry here changes that result from
// empty to a name, which callers can notice.
const QHash<QString, Wording> &displayNames()
{
    // A function-local static is built on the first call and kept until the program ends, so the
    // cost of filling the table is paid once and no order of initialisation between source files
    // matters. Keys are case-sensitive and have to match the ids exactly. If an id were listed
    // twice, the later entry would replace the earlier one without any error.
    static const QHash<QString, Wording> names{
        {u"ma"_s, {u"Moving average", u"Purata bergerak", u"移动平均线", u"移動平均線"}},
        {u"ema"_s, {u"Exponential moving average", u"Purata bergerak eksponen", u"指数移动平均线", u"指數移動平均線"}},
        {u"bbi"_s, {u"Bull and bear index", u"Indeks bull dan bear", u"多空指数", u"多空指數"}},
        {u"boll"_s, {u"Bollinger Bands", u"Jalur Bollinger", u"布林带", u"布林通道"}},
        {u"sar"_s, {u"Parabolic stop and reverse", u"SAR parabola", u"抛物线转向指标", u"拋物線轉向指標"}},
        {u"dc"_s, {u"Donchian Channel", u"Saluran Donchian", u"唐奇安通道", u"唐奇安通道"}},
        {u"kc"_s, {u"Keltner Channel", u"Saluran Keltner", u"肯特纳通道", u"肯特納通道"}},
        {u"td"_s, {u"TD Sequential count", u"Kiraan TD Sequential", u"TD 九转序列", u"TD 九轉序列"}},
        {u"sr"_s, {u"Support / Resistance zones", u"Zon Sokongan / Rintangan", u"支撑 / 阻力区域", u"支撐 / 阻力區域"}},
        {u"swing"_s,
         {u"Latest swing high / low (faint marker)", u"Ayunan tinggi / rendah terkini (penanda samar)",
          u"最近波段高点 / 低点（淡色标记）", u"最近波段高點 / 低點（淡色標記）"}},
        {u"smc"_s,
         {u"Smart Money Concepts: sweep + order block retest", u"Konsep Wang Pintar: sapuan + uji semula blok pesanan",
          u"聪明钱概念：扫荡 + 订单块回踩", u"聰明錢概念：掃蕩 + 訂單塊回踩"}},
        {u"macd"_s,
         {u"Moving average convergence divergence", u"Penumpuan dan pencapahan purata bergerak", u"平滑异同移动平均线",
          u"平滑異同移動平均線"}},
        {u"rsi"_s, {u"Relative strength index", u"Indeks kekuatan relatif", u"相对强弱指数", u"相對強弱指數"}},
        {u"kdj"_s, {u"Stochastic oscillator", u"Pengayun stokastik", u"随机指标", u"隨機指標"}},
        {u"fr"_s, {u"Funding rate", u"Kadar pembiayaan", u"资金费率", u"資金費率"}},
        {u"lsr"_s, {u"Long/short ratio", u"Nisbah long/short", u"多空比", u"多空比"}},
        {u"oi"_s, {u"Open interest", u"Kedudukan terbuka", u"持仓量", u"持倉量"}},
        {u"obv"_s, {u"On-balance volume", u"Volum imbangan", u"能量潮", u"能量潮"}},
        {u"dmi"_s, {u"Directional movement index", u"Indeks pergerakan arah", u"趋向指标", u"趨向指標"}},
        {u"stochrsi"_s, {u"Stochastic RSI", u"RSI stokastik", u"随机相对强弱指数", u"隨機相對強弱指數"}},
        {u"ao"_s, {u"Awesome Oscillator", u"Pengayun Awesome", u"动量震荡指标", u"動量震盪指標"}},
        {u"brar"_s, {u"Sentiment indicator (BR/AR)", u"Penunjuk sentimen (BR/AR)", u"人气意愿指标", u"人氣意願指標"}},
    };
    // Each call returns the same object. indicatorDisplayName() relies on this: it takes an
    // iterator from one call and compares it with cend() from another, which would be invalid if
    // the table were returned by value.
    return names;
}

// Explanations by indicator id, which the shortcut bar uses as tooltips on unlocked chips. The ids
// differ from those in displayNames(): "ma", "boll", "td", "sr", "swing" and "smc" have a long
// name but no help text, so their chips have no tooltip. The two tables are independent, and an id
// may be in either one alone.
const QHash<QString, Wording> &helpTexts()
{
    // Neighbouring literals are joined by the compiler with nothing between them, so an English or
    // Malay piece has to carry its own space at the break, while most Chinese breaks need none.
    // The commas separate the languages: a missing one would fuse two translations, shift the rest
    // forward and leave zhHant empty, and it would still compile. Periods, thresholds and colours,
    // such as the 10, 22 and 8 of MACD, are plain words here and not read from any calculation, so
    // a changed setting has to be carried into all four translations by hand.
    static const QHash<QString, Wording> texts{
        {u"volume"_s,
         {u"Volume: the amount traded in each candle. Green bars are candles that closed at or above their open, red "
          u"ones closed below. MA(5) and MA(10) are the 5- and 10-candle averages of volume; a bar well above them shows "
          u"unusual participation, which gives a breakout more weight. Moves on low volume are easier to reverse.",
          u"Volum: jumlah yang didagangkan dalam setiap lilin. Bar hijau ialah lilin yang ditutup pada atau di atas "
          u"harga bukaannya, bar merah ditutup di bawahnya. MA(5) dan MA(10) ialah purata volum 5 dan 10 lilin; bar yang "
          u"jauh di atasnya menunjukkan penyertaan luar biasa, yang memberi lebih berat kepada penembusan. Pergerakan "
          u"pada volum rendah lebih mudah berbalik.",
          u"成交量：每根K线的成交数量。绿色柱表示收盘价不低于开盘价的K线，红色柱表示收盘低于开盘。MA(5) 和 MA(10) 是 5 根和 "
          u"10 根K线的成交量均值；明显高于均线的柱子表示参与度异常，使突破更有分量。低成交量下的走势更容易反转。",
          u"成交量：每根K線的成交數量。綠色柱表示收盤價不低於開盤價的K線，紅色柱表示收盤低於開盤。MA(5) 和 MA(10) 是 5 根和 "
          u"10 根K線的成交量均值；明顯高於均線的柱子表示參與度異常，使突破更有分量。低成交量下的走勢更容易反轉。"}},
        {u"macd"_s,
         {u"MACD(10,22,8): DIF is the 10-candle EMA of the close minus the 22-candle EMA, DEA is DIF's 8-candle EMA, and "
          u"the MACD bars are DIF minus DEA (green above zero, red below). Bars growing away from zero show "
          u"strengthening momentum, bars shrinking toward zero fading momentum; DIF crossing DEA marks a shift. MACD "
          u"lags price, so confirm it with price structure.",
          u"MACD(10,22,8): DIF ialah EMA 10 lilin bagi harga tutup ditolak EMA 22 lilin, DEA ialah EMA 8 lilin bagi DIF, "
          u"dan bar MACD ialah DIF ditolak DEA (hijau di atas sifar, merah di bawah). Bar yang membesar menjauhi sifar "
          u"menunjukkan momentum menguat, bar yang mengecil ke arah sifar momentum memudar; DIF melintasi DEA menandakan "
          u"peralihan. MACD ketinggalan berbanding harga, jadi sahkannya dengan struktur harga.",
          u"MACD(10,22,8)：DIF 是收盘价的 10 根K线 EMA 减去 22 根K线 EMA，DEA 是 DIF 的 8 根K线 EMA，MACD 柱为 DIF 减 DEA"
          u"（零轴上方为绿，下方为红）。柱子远离零轴放大表示动能增强，向零轴收缩表示动能减弱；DIF 与 DEA 交叉标志着转变。MACD "
          u"滞后于价格，请结合价格结构确认。",
          u"MACD(10,22,8)：DIF 是收盤價的 10 根K線 EMA 減去 22 根K線 EMA，DEA 是 DIF 的 8 根K線 EMA，MACD 柱為 DIF 減 DEA"
          u"（零軸上方為綠，下方為紅）。柱子遠離零軸放大表示動能增強，向零軸收縮表示動能減弱；DIF 與 DEA 交叉標誌著轉變。MACD "
          u"落後於價格，請結合價格結構確認。"}},
        {u"ema"_s,
         {u"EMA(7,25,99): exponential moving averages on the loaded closes, seeded with a simple average. EMA reacts "
          u"faster to recent prices than MA. Values follow the crosshair or latest visible candle.",
          u"EMA(7,25,99): purata bergerak eksponen pada harga tutup yang dimuatkan, bermula dengan purata mudah. EMA "
          u"bertindak balas lebih cepat terhadap harga terkini berbanding MA. Nilai mengikut garis silang atau lilin "
          u"terkini yang kelihatan.",
          u"EMA(7,25,99)：基于已加载收盘价的指数移动平均线，以简单平均值起算。EMA 对近期价格的反应比 MA 更快。数值跟随十字光标"
          u"或最新可见的K线。",
          u"EMA(7,25,99)：基於已載入收盤價的指數移動平均線，以簡單平均值起算。EMA 對近期價格的反應比 MA 更快。數值跟隨十字游標"
          u"或最新可見的K線。"}},
        {u"bbi"_s,
         {u"BBI is the average of the 3, 6, 12 and 24-period simple moving averages. It needs 24 closes. Compare price "
          u"with the BBI line for trend context.",
          u"BBI ialah purata bagi purata bergerak mudah 3, 6, 12 dan 24 tempoh. Ia memerlukan 24 harga tutup. "
          u"Bandingkan harga dengan garis BBI untuk konteks arah aliran.",
          u"BBI 是 3、6、12 和 24 周期简单移动平均线的平均值，需要 24 个收盘价。将价格与 BBI 线比较以判断趋势背景。",
          u"BBI 是 3、6、12 和 24 週期簡單移動平均線的平均值，需要 24 個收盤價。將價格與 BBI 線比較以判斷趨勢背景。"}},
        {u"sar"_s,
         {u"Parabolic SAR(0.02, 0.2): dots below rising candles (green) and above falling ones (red). When price crosses "
          u"the dots they flip sides, marking a possible trend change; traders often use them as a trailing stop. "
          u"Unreliable in sideways markets.",
          u"SAR Parabola(0.02, 0.2): titik di bawah lilin yang naik (hijau) dan di atas lilin yang turun (merah). Apabila "
          u"harga melintasi titik, ia bertukar sisi dan menandakan kemungkinan perubahan arah aliran; pedagang sering "
          u"menggunakannya sebagai henti rugi susulan. Tidak boleh diharap dalam pasaran mendatar.",
          u"抛物线 SAR(0.02, 0.2)：上涨K线下方显示圆点（绿色），下跌K线上方显示圆点（红色）。价格穿越圆点时圆点换边，提示可能的"
          u"趋势转变；交易者常把它当作移动止损。在横盘市场中不可靠。",
          u"拋物線 SAR(0.02, 0.2)：上漲K線下方顯示圓點（綠色），下跌K線上方顯示圓點（紅色）。價格穿越圓點時圓點換邊，提示可能的"
          u"趨勢轉變；交易者常把它當作移動停損。在盤整市場中不可靠。"}},
        {u"dc"_s,
         {u"Donchian Channel(20): the highest high and lowest low of the last 20 candles, with their midpoint. A close "
          u"beyond the upper or lower line is a 20-candle breakout; a narrow channel shows a quiet market.",
          u"Saluran Donchian(20): harga tertinggi dan terendah bagi 20 lilin terakhir, dengan titik tengahnya. Harga tutup "
          u"melepasi garis atas atau bawah ialah penembusan 20 lilin; saluran yang sempit menunjukkan pasaran yang tenang.",
          u"唐奇安通道(20)：最近 20 根K线的最高价和最低价及其中点。收盘价突破上轨或下轨即为 20 根K线突破；通道狭窄表示市场平静。",
          u"唐奇安通道(20)：最近 20 根K線的最高價和最低價及其中點。收盤價突破上軌或下軌即為 20 根K線突破；通道狹窄表示市場平靜。"}},
        {u"kc"_s,
         {u"Keltner Channel(20,10,2): an EMA(20) middle line with bands 2 × ATR(10) above and below. A close outside the "
          u"bands shows a strong move; BOLL bands inside the Keltner bands (a squeeze) often come before a breakout.",
          u"Saluran Keltner(20,10,2): garis tengah EMA(20) dengan jalur 2 × ATR(10) di atas dan di bawah. Harga tutup di "
          u"luar jalur menunjukkan pergerakan kuat; jalur BOLL di dalam jalur Keltner (himpitan) sering berlaku sebelum "
          u"penembusan.",
          u"肯特纳通道(20,10,2)：以 EMA(20) 为中轨，上下各 2 × ATR(10) 为通道。收盘价在通道外表示强势波动；布林带收缩进肯特纳"
          u"通道内（挤压）常出现在突破之前。",
          u"肯特納通道(20,10,2)：以 EMA(20) 為中軌，上下各 2 × ATR(10) 為通道。收盤價在通道外表示強勢波動；布林通道收縮進肯特納"
          u"通道內（擠壓）常出現在突破之前。"}},
        {u"ichimoku"_s,
         {u"Ichimoku(9,26,52): Tenkan (blue) and Kijun (red) are the 9- and 26-candle midpoints; the cloud between Span A "
          u"(green) and Span B (red) is drawn 26 candles ahead and Chikou (the close, green) 26 behind. Price above the "
          u"cloud favours an uptrend, below it a downtrend. The cloud ahead of the last candle is not drawn.",
          u"Ichimoku(9,26,52): Tenkan (biru) dan Kijun (merah) ialah titik tengah 9 dan 26 lilin; awan antara Span A "
          u"(hijau) dan Span B (merah) dilukis 26 lilin ke hadapan dan Chikou (harga tutup, hijau) 26 lilin ke belakang. "
          u"Harga di atas awan memihak kepada arah aliran naik, di bawahnya arah aliran turun. Awan selepas lilin terakhir "
          u"tidak dilukis.",
          u"一目均衡表(9,26,52)：转换线 Tenkan（蓝）和基准线 Kijun（红）是 9 根和 26 根K线的中点；先行带 Span A（绿）与 "
          u"Span B（红）之间的云层前移 26 根K线绘制，迟行线 Chikou（收盘价，绿）后移 26 根。价格在云层上方偏向上涨趋势，下方偏向"
          u"下跌趋势。最后一根K线之后的云层不绘制。",
          u"一目均衡表(9,26,52)：轉換線 Tenkan（藍）和基準線 Kijun（紅）是 9 根和 26 根K線的中點；先行帶 Span A（綠）與 "
          u"Span B（紅）之間的雲層前移 26 根K線繪製，遲行線 Chikou（收盤價，綠）後移 26 根。價格在雲層上方偏向上漲趨勢，下方偏向"
          u"下跌趨勢。最後一根K線之後的雲層不繪製。"}},
        {u"oi"_s,
         {u"Open interest: the futures contracts still open at each candle's close (Binance USD-M, stored every 5 "
          u"minutes), with its change from the previous candle and its approximate USDT value. Colored segments combine "
          u"price and OI changes: both rising shows new participation supporting the move; price falling with OI rising "
          u"shows new positions supporting downward pressure; price rising with OI falling can be short covering; both "
          u"falling can be long liquidation. These are context, not proof of trader direction. The bars below the line "
          u"are the change from the previous candle: green when net positions were opened, red when closed.",
          u"Kedudukan terbuka: kontrak niaga hadapan yang masih terbuka pada harga tutup setiap lilin (Binance USD-M, "
          u"disimpan setiap 5 minit), dengan perubahannya daripada lilin sebelumnya dan anggaran nilai USDT. Segmen "
          u"berwarna menggabungkan perubahan harga dan OI: kedua-duanya naik menunjukkan penyertaan baharu menyokong "
          u"pergerakan; harga turun dengan OI naik menunjukkan kedudukan baharu menyokong tekanan menurun; harga naik "
          u"dengan OI turun mungkin penutupan short; kedua-duanya turun mungkin pembubaran long. Ini konteks, bukan bukti "
          u"arah pedagang. Bar di bawah garis ialah perubahan daripada lilin sebelumnya: hijau apabila kedudukan bersih "
          u"dibuka, merah apabila ditutup.",
          u"持仓量：每根K线收盘时仍未平仓的期货合约（币安 U 本位，每 5 分钟记录一次），以及相对上一根K线的变化和约合 USDT 价值。"
          u"彩色线段结合价格与持仓量的变化：两者同涨表示新资金参与、支撑当前走势；价格下跌而持仓上升表示新开仓助推下行压力；价格"
          u"上涨而持仓下降可能是空头回补；两者同跌可能是多头平仓。这些只是背景，并不能证明交易者的方向。线下方的柱子是相对上一根"
          u"K线的变化：净开仓为绿色，净平仓为红色。",
          u"持倉量：每根K線收盤時仍未平倉的期貨合約（幣安 U 本位，每 5 分鐘記錄一次），以及相對上一根K線的變化和約合 USDT 價值。"
          u"彩色線段結合價格與持倉量的變化：兩者同漲表示新資金參與、支撐當前走勢；價格下跌而持倉上升表示新開倉助推下行壓力；價格"
          u"上漲而持倉下降可能是空頭回補；兩者同跌可能是多頭平倉。這些只是背景，並不能證明交易者的方向。線下方的柱子是相對上一根"
          u"K線的變化：淨開倉為綠色，淨平倉為紅色。"}},
        {u"fr"_s,
         {u"Funding rate: the rate in force at each candle's close, settled every 8 hours on most coins (4 or 1 on some). "
          u"Green shading: positive, longs pay shorts, so longs are crowded; red: negative, shorts pay longs. The dashed "
          u"line is Binance's usual base of 0.01%. The readout gives the yearly equivalent and flags High (0.05% or more "
          u"per 8 hours) and Extreme (0.1% or more); extremes often come before a squeeze. At the latest candle it also "
          u"shows Binance's live estimate for the next settlement and the time left.",
          u"Kadar pembiayaan: kadar yang berkuat kuasa pada harga tutup setiap lilin, diselesaikan setiap 8 jam bagi "
          u"kebanyakan syiling (4 atau 1 jam bagi sesetengahnya). Lorekan hijau: positif, long membayar short, jadi long "
          u"sesak; merah: negatif, short membayar long. Garis putus-putus ialah asas biasa Binance 0.01%. Bacaan memberi "
          u"setara tahunan dan menandakan Tinggi (0.05% atau lebih setiap 8 jam) dan Melampau (0.1% atau lebih); keadaan "
          u"melampau sering berlaku sebelum himpitan. Pada lilin terkini ia juga menunjukkan anggaran langsung Binance "
          u"untuk penyelesaian seterusnya dan masa yang tinggal.",
          u"资金费率：每根K线收盘时生效的费率，大多数币种每 8 小时结算一次（部分为 4 或 1 小时）。绿色阴影：正值，多头支付空头，"
          u"多头拥挤；红色：负值，空头支付多头。虚线是币安通常的基准 0.01%。读数给出年化等值，并标记“高”（每 8 小时 0.05% 或以上）"
          u"和“极端”（0.1% 或以上）；极端值常出现在轧仓之前。在最新K线上还会显示币安对下一次结算的实时估算和剩余时间。",
          u"資金費率：每根K線收盤時生效的費率，大多數幣種每 8 小時結算一次（部分為 4 或 1 小時）。綠色陰影：正值，多頭支付空頭，"
          u"多頭擁擠；紅色：負值，空頭支付多頭。虛線是幣安通常的基準 0.01%。讀數給出年化等值，並標記「高」（每 8 小時 0.05% 或以上）"
          u"和「極端」（0.1% 或以上）；極端值常出現在軋倉之前。在最新K線上還會顯示幣安對下一次結算的即時估算和剩餘時間。"}},
        {u"lsr"_s,
         {u"Combined Binance long/short sentiment (longs ÷ shorts): LSUR is all accounts, TTSI is top traders by account "
          u"count, and TTMU is top traders weighted by position size. Above 1 means more longs; below 1 means more shorts. "
          u"Compare LSUR with TTSI and TTMU to spot crowd-versus-top-trader divergence. Binance keeps 30 days, so older "
          u"candles have no reading.",
          u"Sentimen long/short gabungan Binance (long ÷ short): LSUR ialah semua akaun, TTSI ialah pedagang teratas "
          u"mengikut bilangan akaun, dan TTMU ialah pedagang teratas berwajaran saiz kedudukan. Melebihi 1 bermaksud lebih "
          u"banyak long; di bawah 1 lebih banyak short. Bandingkan LSUR dengan TTSI dan TTMU untuk mengesan perbezaan "
          u"antara orang ramai dan pedagang teratas. Binance menyimpan 30 hari, jadi lilin yang lebih lama tiada bacaan.",
          u"币安多空情绪综合（多头 ÷ 空头）：LSUR 为全部账户，TTSI 为按账户数计的大户，TTMU 为按持仓规模加权的大户。大于 1 "
          u"表示多头更多；小于 1 表示空头更多。比较 LSUR 与 TTSI、TTMU，可发现散户与大户之间的分歧。币安只保留 30 天，更早的K线"
          u"没有读数。",
          u"幣安多空情緒綜合（多頭 ÷ 空頭）：LSUR 為全部帳戶，TTSI 為按帳戶數計的大戶，TTMU 為按持倉規模加權的大戶。大於 1 "
          u"表示多頭更多；小於 1 表示空頭更多。比較 LSUR 與 TTSI、TTMU，可發現散戶與大戶之間的分歧。幣安只保留 30 天，更早的K線"
          u"沒有讀數。"}},
        {u"basis"_s,
         {u"Basis: how far the perpetual trades above (+) or below (−) Binance's spot index, in percent. A wide premium "
          u"shows eager longs, a discount eager shorts; it usually moves with the funding rate. Binance keeps 30 days, so "
          u"older candles have no reading.",
          u"Asas: sejauh mana kontrak kekal didagangkan di atas (+) atau di bawah (−) indeks spot Binance, dalam peratus. "
          u"Premium yang luas menunjukkan long yang bersemangat, diskaun menunjukkan short yang bersemangat; ia biasanya "
          u"bergerak bersama kadar pembiayaan. Binance menyimpan 30 hari, jadi lilin yang lebih lama tiada bacaan.",
          u"基差：永续合约价格高于（+）或低于（−）币安现货指数的百分比。溢价大表示多头积极，折价表示空头积极；它通常与资金费率同向"
          u"变动。币安只保留 30 天，更早的K线没有读数。",
          u"基差：永續合約價格高於（+）或低於（−）幣安現貨指數的百分比。溢價大表示多頭積極，折價表示空頭積極；它通常與資金費率同向"
          u"變動。幣安只保留 30 天，更早的K線沒有讀數。"}},
        {u"largeTrades"_s,
         {u"Binance Futures trades at or above the 95th percentile size this device has seen for the coin, per candle: "
          u"green bars are aggressive buys, red bars aggressive sells. It zooms and scrolls with the chart. Trades come "
          u"straight from Binance to your device (the last 15 minutes first, then live); candles before that, or while "
          u"the app was closed, have no bar. The size threshold is rounded to steps of about 15%.",
          u"Dagangan Binance Futures pada atau melebihi saiz persentil ke-95 yang pernah dilihat oleh peranti ini bagi "
          u"syiling tersebut, setiap lilin: bar hijau ialah belian agresif, bar merah jualan agresif. Ia dizum dan ditatal "
          u"bersama carta. Dagangan datang terus daripada Binance ke peranti anda (15 minit terakhir dahulu, kemudian "
          u"secara langsung); lilin sebelum itu, atau semasa aplikasi ditutup, tiada bar. Ambang saiz dibundarkan kepada "
          u"langkah kira-kira 15%.",
          u"币安合约中成交额达到本设备所见该币种第 95 百分位及以上的交易，按K线统计：绿色柱为主动买入，红色柱为主动卖出。它随图表"
          u"缩放和滚动。交易直接从币安传到您的设备（先补最近 15 分钟，之后实时）；更早的K线或应用关闭期间没有柱子。规模阈值按约 "
          u"15% 的步长取整。",
          u"幣安合約中成交額達到本裝置所見該幣種第 95 百分位及以上的交易，按K線統計：綠色柱為主動買入，紅色柱為主動賣出。它隨圖表"
          u"縮放和捲動。交易直接從幣安傳到您的裝置（先補最近 15 分鐘，之後即時）；更早的K線或應用關閉期間沒有柱子。規模門檻按約 "
          u"15% 的步長取整。"}},
        {u"takerFlow"_s,
         {u"Combined historical Binance Spot and USD-M Futures taker volume for each candle. Green bars are quote volume "
          u"bought aggressively by takers; red bars are quote volume sold aggressively by takers. Net is buy minus sell. "
          u"The CVD line (running net) has its own scale, fitted to the visible candles; the readout shows its actual "
          u"value. It shows who was in control, not where price goes next.",
          u"Gabungan volum taker sejarah Binance Spot dan USD-M Futures bagi setiap lilin. Bar hijau ialah volum sebut "
          u"harga yang dibeli secara agresif oleh taker; bar merah ialah volum sebut harga yang dijual secara agresif oleh "
          u"taker. Bersih ialah belian ditolak jualan. Garis CVD (bersih terkumpul) mempunyai skala sendiri, dipadankan "
          u"dengan lilin yang kelihatan; bacaan menunjukkan nilai sebenarnya. Ia menunjukkan siapa yang menguasai, bukan "
          u"ke mana harga akan pergi.",
          u"币安现货与 U 本位合约每根K线的历史主动成交量合计。绿色柱为主动买入的计价成交额；红色柱为主动卖出的计价成交额。净额为"
          u"买入减卖出。CVD 线（累计净额）有独立刻度，按可见K线适配；读数显示其实际数值。它反映谁占据主导，而不是价格接下来的走向。",
          u"幣安現貨與 U 本位合約每根K線的歷史主動成交量合計。綠色柱為主動買入的計價成交額；紅色柱為主動賣出的計價成交額。淨額為"
          u"買入減賣出。CVD 線（累計淨額）有獨立刻度，按可見K線適配；讀數顯示其實際數值。它反映誰佔據主導，而不是價格接下來的走向。"}},
        {u"tradeCount"_s,
         {u"Trades per candle on Binance Futures, from Binance's own candles, so every candle has a count. Green bars: "
          u"takers bought more than they sold in that candle; red: they sold more. Zooms and scrolls with the chart.",
          u"Bilangan dagangan setiap lilin di Binance Futures, daripada lilin Binance sendiri, jadi setiap lilin mempunyai "
          u"kiraan. Bar hijau: taker membeli lebih daripada menjual dalam lilin itu; merah: mereka menjual lebih. Dizum dan "
          u"ditatal bersama carta.",
          u"币安合约每根K线的成交笔数，取自币安自身的K线，因此每根K线都有计数。绿色柱：该K线内主动买入多于卖出；红色：卖出更多。"
          u"随图表缩放和滚动。",
          u"幣安合約每根K線的成交筆數，取自幣安自身的K線，因此每根K線都有計數。綠色柱：該K線內主動買入多於賣出；紅色：賣出更多。"
          u"隨圖表縮放和捲動。"}},
        {u"liquidations"_s,
         {u"Binance USD-M forced liquidations per candle, from the live stream while this chart is open (Binance keeps no "
          u"history, so earlier candles have no bar). Red bars are forced sells closing longs; green bars are forced buys "
          u"closing shorts. Binance publishes at most the latest event per symbol in each one-second window, so totals "
          u"are not exhaustive.",
          u"Pembubaran paksa Binance USD-M setiap lilin, daripada strim langsung semasa carta ini dibuka (Binance tidak "
          u"menyimpan sejarah, jadi lilin yang lebih awal tiada bar). Bar merah ialah jualan paksa yang menutup long; bar "
          u"hijau ialah belian paksa yang menutup short. Binance hanya menerbitkan peristiwa terkini bagi setiap simbol "
          u"dalam setiap tetingkap satu saat, jadi jumlahnya tidak menyeluruh.",
          u"币安 U 本位每根K线的强制平仓，来自本图表打开期间的实时数据流（币安不保留历史，因此更早的K线没有柱子）。红色柱为平掉多头"
          u"的强制卖出；绿色柱为平掉空头的强制买入。币安每个交易对每秒最多只发布最新一条事件，因此合计并不完整。",
          u"幣安 U 本位每根K線的強制平倉，來自本圖表開啟期間的即時資料流（幣安不保留歷史，因此更早的K線沒有柱子）。紅色柱為平掉多頭"
          u"的強制賣出；綠色柱為平掉空頭的強制買入。幣安每個交易對每秒最多只發布最新一條事件，因此合計並不完整。"}},
        {u"ao"_s,
         {u"Awesome Oscillator (AO): the 5-candle minus 34-candle average of median price. Green bars above zero favour "
          u"bullish momentum; red bars below zero favour bearish momentum.",
          u"Awesome Oscillator (AO): purata harga median 5 lilin ditolak purata 34 lilin. Bar hijau di atas sifar memihak "
          u"kepada momentum menaik; bar merah di bawah sifar memihak kepada momentum menurun.",
          u"动量震荡指标（AO）：中位价的 5 根K线均值减去 34 根K线均值。零轴上方的绿色柱偏向看涨动能；零轴下方的红色柱偏向看跌动能。",
          u"動量震盪指標（AO）：中位價的 5 根K線均值減去 34 根K線均值。零軸上方的綠色柱偏向看漲動能；零軸下方的紅色柱偏向看跌動能。"}},
        {u"brar"_s,
         {u"BRAR(26): AR compares intrabar buying and selling pressure; BR compares extensions above and below the "
          u"previous close. 100 is neutral. Rising readings indicate stronger buying pressure, but extremes can warn of "
          u"exhaustion.",
          u"BRAR(26): AR membandingkan tekanan belian dan jualan dalam lilin; BR membandingkan lanjutan di atas dan di "
          u"bawah harga tutup sebelumnya. 100 ialah neutral. Bacaan yang meningkat menunjukkan tekanan belian yang lebih "
          u"kuat, tetapi nilai melampau boleh memberi amaran keletihan.",
          u"BRAR(26)：AR 比较K线内部的买卖压力；BR 比较相对前一收盘价的上下延伸。100 为中性。读数上升表示买盘压力增强，但极端值"
          u"可能预示力竭。",
          u"BRAR(26)：AR 比較K線內部的買賣壓力；BR 比較相對前一收盤價的上下延伸。100 為中性。讀數上升表示買盤壓力增強，但極端值"
          u"可能預示力竭。"}},
        {u"rsi"_s,
         {u"RSI(6,12,24): three Wilder-smoothed RSI lines on the loaded candle closes, fast (6), medium (12) and slow (24), "
          u"as on AiCoin. 70 or above: overbought; 30 or below: oversold; the status shown follows RSI(12). The fast line "
          u"crossing the slow ones marks a momentum shift. The reading follows the crosshair or the latest visible "
          u"candle. These zones describe momentum and do not confirm a reversal.",
          u"RSI(6,12,24): tiga garis RSI dilicinkan cara Wilder pada harga tutup lilin yang dimuatkan, pantas (6), "
          u"sederhana (12) dan perlahan (24), seperti di AiCoin. 70 atau lebih: terlebih beli; 30 atau kurang: terlebih "
          u"jual; status yang ditunjukkan mengikut RSI(12). Garis pantas melintasi garis perlahan menandakan peralihan "
          u"momentum. Bacaan mengikut garis silang atau lilin terkini yang kelihatan. Zon ini menggambarkan momentum dan "
          u"tidak mengesahkan pembalikan.",
          u"RSI(6,12,24)：基于已加载K线收盘价、按 Wilder 方式平滑的三条 RSI 线，快线 (6)、中线 (12) 和慢线 (24)，与 AiCoin "
          u"一致。70 或以上为超买；30 或以下为超卖；显示的状态跟随 RSI(12)。快线穿越慢线标志着动能转变。读数跟随十字光标或最新"
          u"可见的K线。这些区域描述的是动能，并不确认反转。",
          u"RSI(6,12,24)：基於已載入K線收盤價、按 Wilder 方式平滑的三條 RSI 線，快線 (6)、中線 (12) 和慢線 (24)，與 AiCoin "
          u"一致。70 或以上為超買；30 或以下為超賣；顯示的狀態跟隨 RSI(12)。快線穿越慢線標誌著動能轉變。讀數跟隨十字游標或最新"
          u"可見的K線。這些區域描述的是動能，並不確認反轉。"}},
        {u"kdj"_s,
         {u"KDJ(9,3,3) uses high, low and close. K and D smooth momentum; J = 3K − 2D and can extend below 0 or above 100. "
          u"Reference lines are 20 and 80. These zones do not confirm a reversal.",
          u"KDJ(9,3,3) menggunakan harga tinggi, rendah dan tutup. K dan D melicinkan momentum; J = 3K − 2D dan boleh "
          u"melangkau di bawah 0 atau di atas 100. Garis rujukan ialah 20 dan 80. Zon ini tidak mengesahkan pembalikan.",
          u"KDJ(9,3,3) 使用最高价、最低价和收盘价。K 和 D 平滑动能；J = 3K − 2D，可低于 0 或高于 100。参考线为 20 和 80。"
          u"这些区域并不确认反转。",
          u"KDJ(9,3,3) 使用最高價、最低價和收盤價。K 和 D 平滑動能；J = 3K − 2D，可低於 0 或高於 100。參考線為 20 和 80。"
          u"這些區域並不確認反轉。"}},
        {u"obv"_s,
         {u"OBV adds candle volume when the close rises and subtracts it when the close falls. Equal closes leave OBV "
          u"unchanged. It starts at zero at the first loaded candle, so loading older history can shift its absolute "
          u"values; compare its direction with price. MAOBV (orange) is its 30-candle average: OBV crossing above it "
          u"reads as buying pressure picking up, crossing below as it fading.",
          u"OBV menambah volum lilin apabila harga tutup naik dan menolaknya apabila harga tutup turun. Harga tutup yang "
          u"sama tidak mengubah OBV. Ia bermula pada sifar di lilin pertama yang dimuatkan, jadi memuatkan sejarah yang "
          u"lebih lama boleh mengalihkan nilai mutlaknya; bandingkan arahnya dengan harga. MAOBV (oren) ialah purata 30 "
          u"lilinnya: OBV melintas ke atasnya dibaca sebagai tekanan belian meningkat, melintas ke bawah sebagai ia memudar.",
          u"OBV 在收盘价上涨时加上该K线成交量，下跌时减去。收盘价相同时 OBV 不变。它从第一根已加载K线的零开始，因此加载更早的历史"
          u"会改变其绝对数值；请比较它与价格的方向。MAOBV（橙色）是其 30 根K线均值：OBV 上穿表示买盘压力增强，下穿表示减弱。",
          u"OBV 在收盤價上漲時加上該K線成交量，下跌時減去。收盤價相同時 OBV 不變。它從第一根已載入K線的零開始，因此載入更早的歷史"
          u"會改變其絕對數值；請比較它與價格的方向。MAOBV（橙色）是其 30 根K線均值：OBV 上穿表示買盤壓力增強，下穿表示減弱。"}},
        {u"dmi"_s,
         {u"DMI(14,14), as TradingView draws it: +DI measures upward and -DI downward movement; +DI above -DI favours the "
          u"bulls. ADX measures trend strength regardless of direction: above 25 is a trending market, below 20 a ranging "
          u"one.",
          u"DMI(14,14), seperti yang dilukis oleh TradingView: +DI mengukur pergerakan ke atas dan -DI pergerakan ke bawah; "
          u"+DI di atas -DI memihak kepada pembeli. ADX mengukur kekuatan arah aliran tanpa mengira arah: melebihi 25 ialah "
          u"pasaran berarah aliran, di bawah 20 pasaran mendatar.",
          u"DMI(14,14)，按 TradingView 的画法：+DI 衡量向上运动，-DI 衡量向下运动；+DI 在 -DI 上方偏向多头。ADX 衡量趋势强度，"
          u"不分方向：高于 25 为趋势市场，低于 20 为震荡市场。",
          u"DMI(14,14)，按 TradingView 的畫法：+DI 衡量向上運動，-DI 衡量向下運動；+DI 在 -DI 上方偏向多頭。ADX 衡量趨勢強度，"
          u"不分方向：高於 25 為趨勢市場，低於 20 為盤整市場。"}},
        {u"stochrsi"_s,
         {u"StochRSI(14,14,3,3): where RSI(14) sits in its own range over the last 14 candles, smoothed into K and D. 80 or "
          u"above: overbought; 20 or below: oversold. Faster and noisier than RSI; a K/D cross can signal an early turn.",
          u"StochRSI(14,14,3,3): kedudukan RSI(14) dalam julatnya sendiri sepanjang 14 lilin terakhir, dilicinkan menjadi K "
          u"dan D. 80 atau lebih: terlebih beli; 20 atau kurang: terlebih jual. Lebih pantas dan lebih bising daripada RSI; "
          u"persilangan K/D boleh memberi isyarat pusingan awal.",
          u"StochRSI(14,14,3,3)：RSI(14) 在最近 14 根K线自身区间中的位置，平滑为 K 和 D。80 或以上为超买；20 或以下为超卖。"
          u"比 RSI 更快、噪声更多；K/D 交叉可能提示早期拐点。",
          u"StochRSI(14,14,3,3)：RSI(14) 在最近 14 根K線自身區間中的位置，平滑為 K 和 D。80 或以上為超買；20 或以下為超賣。"
          u"比 RSI 更快、雜訊更多；K/D 交叉可能提示早期拐點。"}},
    };
    // As with displayNames(), the same table is returned each time, which lets indicatorHelpText()
    // compare iterators obtained from separate calls.
    return texts;
}
} // namespace

// Gives the short text for a chip, trying three sources in turn: the fixed labels, the four ids
// with translated labels, and last the id in capitals. There is always a result for a non-empty
// id, so callers need no fallback of their own. The shortcut bar also uses it as the accessible
// name and inside the sign-in tooltip.
QString indicatorShortLabel(const QString &id, AppLanguage language)
{
    // Labels that are the same in every language, for ids whose capitals would read badly or run
    // long: "stochrsi" would become STOCHRSI instead of StochRSI, and "largeTrades" would become
    // LARGETRADES instead of L.Trades. The language argument plays no part for these.
    static const QHash<QString, QString> fixed{
        {u"ichimoku"_s, u"Ichimoku"_s}, {u"stochrsi"_s, u"StochRSI"_s}, {u"lsr"_s, u"L/S"_s},
        {u"basis"_s, u"Basis"_s},       {u"largeTrades"_s, u"L.Trades"_s}, {u"sr"_s, u"S/R"_s},
        {u"swing"_s, u"Swing"_s}};
    // One lookup serves both the test and the result. The iterator points into the static table,
    // and returning *found copies the label out as a QString.
    if (const auto found = fixed.constFind(id); found != fixed.cend())
        return *found;
    // The volume label comes from the column labels, with the id itself passed as the column key.
    // Renaming this id would therefore also break that lookup, not just the comparison here.
    if (id == u"volume")
        return columnLabel(AppLocalizations::of(language), id);
    // These ids are in camel case and are compared exactly, so "takerflow" would miss this branch
    // and come out as TAKERFLOW from the last line.
    if (id == u"takerFlow")
        return pickText(language, u"Taker Flow", u"Aliran Taker", u"主动成交", u"主動成交");
    if (id == u"tradeCount")
        return pickText(language, u"Trade Count", u"Kiraan Dagangan", u"成交笔数", u"成交筆數");
    if (id == u"liquidations")
        return pickText(language, u"Liquidations", u"Likuidasi", u"强平事件", u"強平事件");
    // Covers ids that are already abbreviations: "ma" gives MA, "boll" gives BOLL and "smc" gives
    // SMC, whatever the language. QString::toUpper() ignores the system locale, so "dmi" becomes
    // DMI on a Turkish system too. An id not known here still gets a visible label, while an empty
    // one stays empty.
    return id.toUpper();
}

// Returns the long name, or nothing when the id has no entry. The empty result is kept apart from
// an empty string so that the caller can decide what to show instead, for example the short label.
// "rsi" in English gives "Relative strength index"; "volume" gives nothing.
std::optional<QString> indicatorDisplayName(const QString &id, AppLanguage language)
{
    const auto found = displayNames().constFind(id);
    // The explicit std::optional<QString> gives both arms of the conditional a common type;
    // std::nullopt and a bare QString have none, and the line would not compile.
    return found == displayNames().cend() ? std::nullopt : std::optional<QString>(pick(*found, language));
}

// Works like indicatorDisplayName() but on the help table. In the shortcut bar, chip() sets a
// tooltip only when this holds a value, so leaving an id out of the table is the way to have no
// tooltip; an entry with blank texts would count as present.
std::optional<QString> indicatorHelpText(const QString &id, AppLanguage language)
{
    const auto found = helpTexts().constFind(id);
    // The end test has to come before *found, since dereferencing the end iterator is undefined.
    // pick() builds the QString only for an id that was found.
    return found == helpTexts().cend() ? std::nullopt : std::optional<QString>(pick(*found, language));
}

// Titles for groups of indicators. The keys are group keys, not indicator ids, although "volume"
// is used as both: here it gives "Volume and order flow", whereas indicatorShortLabel() looks the
// same word up among the column labels.
QString indicatorGroupTitle(const QString &key, AppLanguage language)
{
    if (key == u"momentum")
        return pickText(language, u"Momentum", u"Momentum", u"动量", u"動量");
    if (key == u"volume")
        return pickText(language, u"Volume and order flow", u"Volum dan aliran pesanan", u"成交量与订单流",
                        u"成交量與訂單流");
    if (key == u"derivatives")
        return pickText(language, u"Derivatives", u"Derivatif", u"衍生品", u"衍生品");
    // There is no test for the trend group: whatever matches none of the keys above, including an
    // empty or misspelt key, is titled Trend. A new group therefore needs its own branch before
    // this line, or it will appear under the wrong title with no error.
    return pickText(language, u"Trend", u"Arah aliran", u"趋势", u"趨勢");
}

// Gives the name of a preset in the language asked for. The longer description of the same preset
// comes from presetHint(), which takes no language, so a caller that shows both has to pass the
// language the application is using for the two to match.
QString chartPresetLabel(ChartPreset preset, AppLanguage language)
{
    // Without a default branch, compilers that check switches over enums can warn when a new
    // preset has no case here.
    switch (preset) {
    case ChartPreset::Simple:
        return pickText(language, u"Simple", u"Ringkas", u"简洁", u"簡潔");
    case ChartPreset::Trader:
        return pickText(language, u"Trader", u"Pedagang", u"交易者", u"交易者");
    case ChartPreset::Pro:
        return pickText(language, u"Pro", u"Pro", u"专业", u"專業");
    }
    // Reached only by a value that matches no case. It returns an empty string, so a preset added
    // to the enum but not to the switch would show a blank label and not fail.
    return {};
}

} // namespace vantorel

namespace vantorel::indicatorText {

// Puts the label after a translated opening, so each translation has to be phrased with the
// indicator's name at the end. The English and Malay openings end in a space and the Chinese ones
// do not: "RSI" gives "Sign in to use RSI" in English and "登录后即可使用RSI" in Simplified Chinese.
QString signInToUse(const QString &shortLabel)
{
    // The label arrives already translated. chip() picks it with currentAppLanguage(), while the
    // opening is picked inside pickText(), so a label made for some other language would give a
    // mixed sentence.
    return pickText(u"Sign in to use ", u"Log masuk untuk menggunakan ", u"登录后即可使用", u"登入後即可使用") + shortLabel;
}

// The full wording, as opposed to the "L.Trades" that indicatorShortLabel() returns for the id
// "largeTrades" in every language. Changing one leaves the other as it is.
QString largeTrades()
{
    return pickText(u"Large Trades", u"Dagangan Besar", u"大额交易", u"大額交易");
}

// Labels the button at the end of the shortcut row. The row is rebuilt when the language in its
// key changes, so this is read again at that point and need not be watched by the button.
QString indicators()
{
    return pickText(u"Indicators", u"Penunjuk", u"指标", u"指標");
}

QString chartStyle()
{
    return pickText(u"Chart style", u"Gaya carta", u"图表样式", u"圖表樣式");
}

// Describes the chosen preset in a sentence. An empty optional stands for a choice that matches no
// preset and has its own text. The sentences are fixed and not derived from what a preset turns
// on, so a change to a preset's indicators has to be repeated here in all four languages.
QString presetHint(std::optional<ChartPreset> preset)
{
    // Has to come before the switch, because dereferencing an empty optional is undefined.
    if (!preset)
        return pickText(u"Custom: your own choice below", u"Tersuai: pilihan anda sendiri di bawah", u"自定义：按下方您的选择",
                        u"自訂：依下方您的選擇");
    switch (*preset) {
    case ChartPreset::Simple:
        return pickText(u"Price, moving average and volume: a clean start.",
                        u"Harga, purata bergerak dan volum: permulaan yang ringkas.", u"价格、移动平均线和成交量：简洁的起点。",
                        u"價格、移動平均線和成交量：簡潔的起點。");
    // This text and the one for Pro begin with "Adds": each names only what is new and makes sense
    // only when read after the simpler preset. Reordering the presets, or moving an indicator
    // between them, affects the neighbouring texts too.
    case ChartPreset::Trader:
        return pickText(u"Adds MACD, RSI and Bollinger Bands.", u"Menambah MACD, RSI dan Jalur Bollinger.",
                        u"加入 MACD、RSI 和布林带。", u"加入 MACD、RSI 和布林通道。");
    case ChartPreset::Pro:
        return pickText(u"Adds order flow and derivatives: Taker Flow, open interest and funding.",
                        u"Menambah aliran pesanan dan derivatif: Aliran Taker, kedudukan terbuka dan pembiayaan.",
                        u"加入订单流和衍生品：主动成交、持仓量和资金费率。", u"加入訂單流和衍生品：主動成交、持倉量和資金費率。");
    }
    // As in chartPresetLabel(), a value without a case ends here and gives an empty hint.
    return {};
}

// Explains switching and pinning in general. The limit of 20 is written into each of the four
// translations and not taken from a constant, so a different limit means four edits. The promise
// that shortcuts follow the account rests on pushIndicatorShortcuts() and
// fetchIndicatorShortcuts(), which save and read them there.
QString generalHint()
{
    // The breaks inside the English and Malay texts fall after a space that belongs to the
    // sentence; dropping it when rewrapping would run two words together.
    return pickText(u"Turn indicators on or off. Pin up to 20 as shortcuts in the row above the chart; your shortcuts "
                    u"follow your account to every device.",
                    u"Hidupkan atau matikan penunjuk. Sematkan sehingga 20 sebagai pintasan dalam baris di atas carta; "
                    u"pintasan anda mengikut akaun anda ke setiap peranti.",
                    u"开启或关闭指标。最多可将20个指标固定为图表上方一行中的快捷方式；快捷方式随您的账户同步到所有设备。",
                    u"開啟或關閉指標。最多可將20個指標固定為圖表上方一行中的捷徑；捷徑隨您的帳戶同步到所有裝置。");
}

QString showAsShortcut()
{
    return pickText(u"Show as a shortcut", u"Tunjukkan sebagai pintasan", u"显示为快捷方式", u"顯示為捷徑");
}

// Ctrl is the zoom modifier on this platform.
QString wheelHint()
{
    // Two gestures in one line, parted by a middle dot. The shortcut bar puts this in a label that
    // does not wrap, so a longer translation widens the row and can make it scroll sideways.
    // rebuild() adds the hint only when hasEnabledSubPanel() is true, as the first half speaks of
    // panels to scroll to.
    return pickText(u"Wheel scrolls to the panels · Ctrl + wheel zooms", u"Roda menatal ke panel · Ctrl + roda untuk zum",
                    u"滚轮滚动至面板 · Ctrl + 滚轮缩放", u"滾輪捲動至面板 · Ctrl + 滾輪縮放");
}

} // namespace vantorel::indicatorText
