/*
 * Supplies the forecast panel's wording in English, Malay, Simplified Chinese and Traditional
 * Chinese. Every function hands its four variants to pick, which asks the current AppLocalizations
 * for the one to use. Nothing is stored between calls, so a caller that holds a returned text has
 * to ask again after a language change. The one text with values to fill in is the page range; the
 * figures in the others are fixed wording.
 */
#include "panels/forecast/forecast_texts.h"

#include "l10n/app_localizations.h"

namespace vantorel::forecastText {
namespace {
// The four arguments share one type, so a swapped pair compiles and shows the wrong language. The
// order is English, Malay, Simplified Chinese, Traditional Chinese throughout.
QString pick(QStringView en, QStringView ms, QStringView zh, QStringView zhHant)
{
    return AppLocalizations::current().pick(en, ms, zh, zhHant);
}
} // namespace

// Serves both as the panel's heading and as the title given to its guide button.
QString title() { return pick(u"Market Forecast", u"Ramalan Pasaran", u"市场预测", u"市場預測"); }
// The panel passes this function itself, not its result, to PanelIconButton, as it does with
// refresh, previousPage and nextPage. Its signature has to stay free of parameters for that.
QString openFullScreen() { return pick(u"Open full screen", u"Buka skrin penuh", u"全屏打开", u"以全螢幕開啟"); }
QString refresh() { return pick(u"Refresh", u"Segar Semula", u"刷新", u"重新整理"); }
// The three tab names are listed by the panel in the order forecast, trade risk, validation,
// matching tab numbers 0, 1 and 2. On a narrow window they appear as tooltips alone.
QString forecastTab() { return pick(u"Forecast", u"Ramalan", u"预测", u"預測"); }
QString tradeRiskTab() { return pick(u"Trade risk", u"Risiko dagangan", u"交易风险", u"交易風險"); }
QString validationTab() { return pick(u"Validation", u"Pengesahan", u"验证", u"驗證"); }
// Both Chinese variants are the same here, as in a few texts below, but pick still needs all four
// arguments.
QString all() { return pick(u"All", u"Semua", u"全部", u"全部"); }
QString metric() { return pick(u"Metric", u"Metrik", u"指标", u"指標"); }

// Adjacent literals are joined by the compiler with nothing between them. A line that breaks
// between two words must therefore carry the space itself, as "No " does here; the Chinese
// variants need none.
QString experimentalNotice()
{
    return pick(u"Experimental · Closed-candle forecasts. Available horizons follow the backend configuration. No "
                u"automatic trading or protection. Probabilities and nominal intervals are not guarantees.",
                u"Eksperimen · Ramalan lilin tertutup. Horizon yang tersedia mengikut konfigurasi pelayan. Tiada "
                u"dagangan atau perlindungan automatik. Kebarangkalian dan selang nominal bukan jaminan.",
                u"实验性 · 基于已收盘 K 线的预测。可用时长取决于后端配置。不提供自动交易或保护。概率和名义区间并非保证。",
                u"實驗性 · 基於已收盤 K 線的預測。可用時長取決於後端設定。不提供自動交易或保護。機率和名義區間並非保證。");
}

// The panel shows this in a warning notice, and just to staff on the trade risk tab. The tie rule
// it states, stop before target within one candle, is wording here and not a calculation.
QString tradeRiskNotice()
{
    return pick(u"Historical analogue rates are uncalibrated, not probabilities of your trade losing. Stops and "
                u"targets are frozen; same-candle double touches count as stop first.",
                u"Kadar analog sejarah belum ditentukur dan bukan kebarangkalian dagangan anda rugi. Henti dan sasaran "
                u"dibekukan; sentuhan berganda dalam lilin yang sama dikira sebagai henti dahulu.",
                u"历史类似样本比率未经校准，并非您的交易亏损概率。止损和目标已冻结；同一根 K 线内同时触及按先止损计算。",
                u"歷史類似樣本比率未經校準，並非您的交易虧損機率。停損和目標已凍結；同一根 K 線內同時觸及按先停損計算。");
}

QString howToRead() { return pick(u"How to read", u"Cara membaca", u"如何解读", u"如何解讀"); }
// The panel joins this to howToRead() with a line break to make the two-line caption of one
// button, so it should stay short enough for a single line.
QString howToReadSubtitle()
{
    return pick(u"What the probabilities, price and grades mean", u"Maksud kebarangkalian, harga dan gred",
                u"概率、价格和评级的含义", u"機率、價格和評級的含義");
}

// One string for each paragraph, in reading order: the three probabilities, direction, price and
// range, the research grade, and how to use it all. The bullet sign is not included; the panel
// puts it in front. The paragraphs use the same words as bullish(), neutral(), bearish() and
// promising(), so a change to one of those labels has to be repeated here in all four languages.
QStringList howToReadBullets()
{
    // The list is built anew on each call. The panel asks for it when the section is first opened,
    // so a section that stays closed never pays for it.
    return {
        pick(u"Bullish · Neutral · Bearish: the chance that the price at the target time (30m, 1h or 4h after the "
             u"candle close) is above, inside or below a small no-move band—at least ±0.15%, wider for volatile coins "
             u"and longer horizons. Neutral is usually the largest because small moves are the most common.",
             u"Menaik · Neutral · Menurun: peluang harga pada masa sasaran (30m, 1j atau 4j selepas lilin ditutup) "
             u"berada di atas, di dalam atau di bawah jalur tanpa gerakan yang kecil—sekurang-kurangnya ±0.15%, lebih "
             u"lebar untuk syiling yang tidak menentu dan horizon yang lebih panjang. Neutral biasanya paling besar "
             u"kerana gerakan kecil paling kerap berlaku.",
             u"看涨 · 中性 · 看跌：目标时间（K 线收盘后 30 分钟、1 小时或 4 小时）价格高于、处于或低于一个小的无波动区间的"
             u"概率——至少 ±0.15%，波动较大的币种和较长时长会更宽。中性通常最大，因为小幅波动最常见。",
             u"看漲 · 中性 · 看跌：目標時間（K 線收盤後 30 分鐘、1 小時或 4 小時）價格高於、處於或低於一個小的無波動區間的"
             u"機率——至少 ±0.15%，波動較大的幣種和較長時長會更寬。中性通常最大，因為小幅波動最常見。"),
        pick(u"Direction: compare Bullish with Bearish. If they are about equal (for example 30% and 30%), there is "
             u"no direction—only a chance of a bigger move either way. A lean needs one side clearly larger than the "
             u"other.",
             u"Arah: bandingkan Menaik dengan Menurun. Jika hampir sama (contohnya 30% dan 30%), tiada arah—hanya "
             u"peluang gerakan lebih besar ke mana-mana arah. Kecenderungan memerlukan satu pihak jelas lebih besar.",
             u"方向：比较看涨与看跌。如果两者大致相等（例如 30% 和 30%），就没有方向——只是任一方向出现较大波动的可能。"
             u"要形成倾向，一方必须明显大于另一方。",
             u"方向：比較看漲與看跌。如果兩者大致相等（例如 30% 和 30%），就沒有方向——只是任一方向出現較大波動的可能。"
             u"要形成傾向，一方必須明顯大於另一方。"),
        pick(u"Estimated price (median) and the 80% range: the expected spread at the target time. Read the range as "
             u"expected volatility, not as a price target or take-profit level.",
             u"Harga anggaran (median) dan julat 80%: sebaran yang dijangka pada masa sasaran. Baca julat sebagai "
             u"volatiliti dijangka, bukan sasaran harga atau paras ambil untung.",
             u"估计价格（中位数）和 80% 区间：目标时间的预期分布。请把区间理解为预期波动，而不是价格目标或止盈位。",
             u"估計價格（中位數）和 80% 區間：目標時間的預期分佈。請把區間理解為預期波動，而不是價格目標或停利位。"),
        pick(u"\"Promising research evidence\" grades the model, not the market: it beat the frequency benchmark on "
             u"unseen past data. It is not a bullish signal and does not mean the next move will be right. "
             u"Reliability status shows how the published forecasts have done since.",
             u"\"Bukti penyelidikan berpotensi\" menilai model, bukan pasaran: ia mengatasi penanda aras kekerapan "
             u"pada data lampau yang belum dilihat. Ia bukan isyarat menaik dan tidak bermakna gerakan seterusnya "
             u"akan tepat. Status kebolehpercayaan menunjukkan prestasi ramalan yang diterbitkan sejak itu.",
             u"“初步有利的研究证据”评价的是模型而不是市场：它在未见过的历史数据上优于频率基准。它不是看涨信号，也不代表"
             u"下一次走势一定正确。可靠性状态显示已发布预测此后的表现。",
             u"「初步有利的研究證據」評價的是模型而不是市場：它在未見過的歷史資料上優於頻率基準。它不是看漲訊號，也不代表"
             u"下一次走勢一定正確。可靠性狀態顯示已發佈預測此後的表現。"),
        pick(u"Use it as context next to your trade signals—for expected volatility and, when a Promising horizon "
             u"clearly leans, direction—never as a buy or sell instruction on its own.",
             u"Gunakannya sebagai konteks di samping isyarat dagangan anda—untuk volatiliti dijangka dan, apabila "
             u"horizon Berpotensi jelas condong, arah—jangan sekali-kali sebagai arahan beli atau jual dengan "
             u"sendirinya.",
             u"请把它作为交易信号旁的参考——用于预期波动，以及在“初步有利”的时长明显倾向时参考方向——切勿单独作为买入或卖出指令。",
             u"請把它作為交易訊號旁的參考——用於預期波動，以及在「初步有利」的時長明顯傾向時參考方向——切勿單獨作為買入或賣出指令。"),
    };
}

QString symbolFilter() { return pick(u"Coin Symbol (e.g. BTC)", u"Simbol Syiling (cth. BTC)", u"代币符号 (例如 BTC)", u"代幣符號 (例如 BTC)"); }
QString horizonFilter() { return pick(u"Forecast horizon", u"Horizon ramalan", u"预测时长", u"預測時長"); }
QString qualityFilter()
{
    return pick(u"Model research quality (not trading approval)", u"Kualiti penyelidikan model (bukan kelulusan dagangan)",
                u"模型研究质量（非交易许可）", u"模型研究品質（非交易許可）");
}
// The how-to-read text quotes this label word for word in each language and explains that it
// grades the model and not the market.
QString promising() { return pick(u"Promising research evidence", u"Bukti penyelidikan berpotensi", u"初步有利的研究证据", u"初步有利的研究證據"); }
// Worded apart from insufficientEvidence(): this one says that an advantage was not shown, the
// other that there is too little evidence to tell.
QString noEdge() { return pick(u"No demonstrated edge", u"Tiada kelebihan terbukti", u"未证明预测优势", u"未證明預測優勢"); }
QString insufficientEvidence() { return pick(u"Insufficient evidence", u"Bukti tidak mencukupi", u"证据不足", u"證據不足"); }
QString bookFilter() { return pick(u"Book", u"Buku", u"账本", u"帳本"); }
// The title carries the rule for ties, so its last word has to match mixed() in each language.
QString directionFilter()
{
    return pick(u"Leading forecast direction (highest probability; ties are Mixed)",
                u"Arah ramalan utama (kebarangkalian tertinggi; seri ialah Bercampur)", u"主要预测方向（最高概率；并列为混合）",
                u"主要預測方向（最高機率；並列為混合）");
}
// These name the direction of a forecast. A trade's side has its own words in longTrade() and
// shortTrade(), also in Malay and Chinese, so the two filters cannot be mistaken for each other.
QString bullish() { return pick(u"Bullish", u"Menaik", u"看涨", u"看漲"); }
QString bearish() { return pick(u"Bearish", u"Menurun", u"看跌", u"看跌"); }
QString neutral() { return pick(u"Neutral", u"Neutral", u"中性", u"中性"); }
QString mixed() { return pick(u"Mixed", u"Bercampur", u"混合", u"混合"); }
// Leading means the highest of the forecast's probabilities, as in the title of directionFilter().
QString probabilityFilter()
{
    return pick(u"Minimum leading forecast probability", u"Kebarangkalian minimum ramalan utama", u"主要预测的最低概率",
                u"主要預測的最低機率");
}
QString tradeDirectionFilter() { return pick(u"Trade direction", u"Arah dagangan", u"交易方向", u"交易方向"); }
// Malay uses the words for buy and sell here, not those for rising and falling.
QString longTrade() { return pick(u"Long", u"Beli", u"做多", u"做多"); }
QString shortTrade() { return pick(u"Short", u"Jual", u"做空", u"做空"); }
QString timeframeFilter() { return pick(u"Trade entry timeframe", u"Rangka masa kemasukan dagangan", u"交易入场周期", u"交易入場週期"); }
QString ratesFilter() { return pick(u"Historical analogue rates", u"Kadar analog sejarah", u"历史类似样本比率", u"歷史類似樣本比率"); }
// The bracketed remark repeats the caution of tradeRiskNotice(), so a reader who sees just the
// filter still meets it.
QString ratesAvailable()
{
    return pick(u"Rates available (uncalibrated)", u"Kadar tersedia (belum ditentukur)", u"比率可用（未经校准）",
                u"比率可用（未經校準）");
}
// The Malay and Chinese variants say that there is no data, which is a little narrower than the
// English word.
QString unavailable() { return pick(u"Unavailable", u"Tiada data", u"暂无数据", u"暫無資料"); }
QString readinessFilter() { return pick(u"Forecast data readiness", u"Kesediaan data ramalan", u"预测数据就绪状态", u"預測資料就緒狀態"); }
QString shadowOnly() { return pick(u"Shadow only", u"Pemerhatian sahaja", u"仅影子观察", u"僅影子觀察"); }
QString validationFilter()
{
    return pick(u"Validation metric filter (not trading approval)", u"Penapis metrik pengesahan (bukan kelulusan dagangan)",
                u"验证指标筛选（非交易许可）", u"驗證指標篩選（非交易許可）");
}
// Brier and MAE are error measures, so below the baseline is the better side. Both names stay
// untranslated.
QString brierBelow() { return pick(u"Brier below baseline", u"Brier di bawah garis dasar", u"Brier低于基准", u"Brier低於基準"); }
QString maeBelow()
{
    return pick(u"MAE below no-change baseline", u"MAE di bawah garis dasar tanpa perubahan", u"MAE低于价格不变基准",
                u"MAE低於價格不變基準");
}
// The two coverage choices meet without overlapping: by their wording exactly 80 % belongs to this
// one and 79.9 % to the next.
QString coverageHigh() { return pick(u"Coverage ≥ 80%", u"Liputan ≥ 80%", u"覆盖率 ≥ 80%", u"覆蓋率 ≥ 80%"); }
QString coverageLow() { return pick(u"Coverage < 80%", u"Liputan < 80%", u"覆盖率 < 80%", u"覆蓋率 < 80%"); }

// The panel shows this in the theme's error colour once a load has failed, and takes it away while
// another load is running.
QString unableToRefresh()
{
    return pick(u"Unable to refresh. Forecasts have been hidden.",
                u"Tidak dapat menyegar semula. Ramalan telah disembunyikan.", u"无法刷新。预测已隐藏。",
                u"無法重新整理。預測已隱藏。");
}
QString noMatch()
{
    return pick(u"No records match these filters.", u"Tiada rekod sepadan dengan penapis ini.", u"没有符合筛选条件的记录。",
                u"沒有符合篩選條件的紀錄。");
}

QString rowsPerPage() { return pick(u"Rows per page:", u"Baris setiap halaman:", u"每页行数：", u"每頁列數："); }
// pageRange(11, 20, 57) gives "11–20 of 57". Each arg call fills the lowest marker left, so the
// calls must run first, last, total. A translation may still move the markers about, because they
// are numbered. The numbers are written without digit grouping.
QString pageRange(int first, int last, int total)
{
    return pick(u"%1–%2 of %3", u"%1–%2 daripada %3", u"第 %1–%2 条，共 %3 条", u"第 %1–%2 筆，共 %3 筆")
        .arg(first)
        .arg(last)
        .arg(total);
}
QString previousPage() { return pick(u"Previous page", u"Halaman sebelumnya", u"上一页", u"上一頁"); }
QString nextPage() { return pick(u"Next page", u"Halaman seterusnya", u"下一页", u"下一頁"); }

} // namespace vantorel::forecastText
