/*
 * Supplies the SMC wording shown to users, choosing the language anew on each call. Variants go to
 * pickText() in the order English, Malay, Simplified Chinese, Traditional Chinese, while
 * testedDescription() switches on the language itself. Nothing is cached here, so a string already
 * handed out keeps its language and the caller has to ask again after a change. Texts that carry a
 * value are joined from translated pieces around it, and some functions reuse others so that a
 * term reads alike in several places.
 */
#include "chart/indicators/smc/smc_texts.h"

#include "foundation/settings/app_language.h"

using namespace Qt::StringLiterals;

namespace vantorel::smcText {

// The position of an argument decides its language: swapping two variants still compiles but shows
// the wrong one. This label is also the first term in guideItems(), so a new wording here appears
// there too.
QString sweep() { return pickText(u"Sweep", u"Sapuan", u"扫荡", u"掃蕩"); }
// Entry, stop loss and take profit also name the metrics of each row in the setups list, so their
// wording has to suit both the chart and the list.
QString entry() { return pickText(u"Entry", u"Masuk", u"入场", u"入場"); }
QString stopLoss() { return pickText(u"Stop loss", u"Henti rugi", u"止损", u"止損"); }
QString takeProfit() { return pickText(u"Take profit", u"Ambil untung", u"止盈", u"止盈"); }
QString time() { return pickText(u"Time", u"Masa", u"时限", u"時限"); }
QString expired() { return pickText(u"Expired", u"Tamat", u"过期", u"過期"); }

QString unsupported()
{
    // The timeframes are written out in each variant, and Malay writes 1h as 1j. A change to the
    // charts that SMC works on has to be made in all four.
    return pickText(u"SMC works on 15m, 30m and 1h charts.", u"SMC berfungsi pada carta 15m, 30m dan 1j.",
                    u"SMC 适用于 15m、30m 和 1h 图表。", u"SMC 適用於 15m、30m 和 1h 圖表。");
}
QString tested() { return pickText(u"Tested", u"Diuji", u"已测试", u"已測試"); }
QString notTested() { return pickText(u"Not tested", u"Belum diuji", u"未测试", u"未測試"); }
// The checks run from the strongest to the weakest: an unsupported chart overrides everything, a
// missing overlay comes next, and only then does isTested count.
QString badge(bool hasOverlay, bool supported, bool isTested)
{
    // badge(true, false, true) returns the whole sentence about supported charts, without the SMC
    // prefix that the other results start with.
    if (!supported)
        return unsupported();
    // Without an overlay nothing is said about testing: badge(false, true, true) is just "SMC".
    if (!hasOverlay)
        return u"SMC"_s;
    // In English badge(true, true, true) gives "SMC · Tested" and badge(true, true, false) gives
    // "SMC · Not tested".
    return u"SMC · "_s + (isTested ? tested() : notTested());
}
QString openSettings() { return pickText(u"SMC settings", u"Tetapan SMC", u"SMC 设置", u"SMC 設定"); }

// In English longSetups(3) gives "Long setups (3)". The wording does not change with the count, so
// 1 gives "Long setups (1)" and 0 gives "Long setups (0)".
QString longSetups(int count)
{
    // QString::number() adds no group separators in any language, so 1200 stays "1200".
    const QString n = QString::number(count);
    // The closing bracket is picked by language as well, because the Chinese variants open with a
    // full-width bracket that needs its full-width partner.
    return pickText(u"Long setups (", u"Persediaan Long (", u"多头设置（", u"多頭設定（") + n +
           pickText(u")", u")", u"）", u"）");
}
// Built like longSetups(); the two label the opposite sides of one summary, so their form should
// change together.
QString shortSetups(int count)
{
    const QString n = QString::number(count);
    return pickText(u"Short setups (", u"Persediaan Short (", u"空头设置（", u"空頭設定（") + n +
           pickText(u")", u")", u"）", u"）");
}
QString noSetups()
{
    // Meant for a load that succeeded without rows, unlike setupsFailed(), which the list shows
    // when the request or its answer failed.
    return pickText(u"No setups in this window.", u"Tiada persediaan dalam tetingkap ini.", u"此时间段内没有设置。",
                    u"此時間段內沒有設定。");
}
QString setupsFailed()
{
    return pickText(u"Could not load the setups.", u"Tidak dapat memuatkan persediaan.", u"无法加载设置列表。",
                    u"無法載入設定列表。");
}
QString setupTime() { return pickText(u"Setup", u"Persediaan", u"设置时间", u"設定時間"); }
QString result() { return pickText(u"Result", u"Keputusan", u"结果", u"結果"); }
QString open() { return pickText(u"Open", u"Terbuka", u"持仓中", u"持倉中"); }
QString waiting() { return pickText(u"Waiting", u"Menunggu", u"等待中", u"等待中"); }
QString setupsHelp()
{
    // "Newest first" depends on the order of the server's answer, since neither the controller nor
    // the list sorts the rows. The rule's timeframe, its EMA and the 5m candles are fixed text in
    // each of the four variants.
    return pickText(u"Every setup of the tested rule (15m, 1h EMA 200) on every monitored coin, recorded as it "
                    u"completes. Newest first. Results come from 5m candles.",
                    u"Setiap persediaan peraturan yang diuji (15m, EMA 200 1j) pada setiap syiling yang dipantau, "
                    u"direkodkan apabila ia selesai. Terbaharu dahulu. Keputusan datang daripada lilin 5m.",
                    u"已测试规则（15m，1h EMA 200）在每个监控币种上的所有设置，完成时记录。最新的在前。结果来自 5m K 线。",
                    u"已測試規則（15m，1h EMA 200）在每個監控幣種上的所有設定，完成時記錄。最新的在前。結果來自 5m K 線。");
}

// Turns an event code into the sentence shown for it. Codes are compared exactly, including case,
// and only the sentence is translated, never the code.
QString eventLabel(const QString &code)
{
    if (code == u"SETUP"_s)
        return pickText(u"A setup forms", u"Persediaan terbentuk", u"出现设置", u"出現設定");
    if (code == u"FILLED"_s)
        return pickText(u"The limit fills", u"Had dipenuhi", u"限价成交", u"限價成交");
    if (code == u"TP"_s)
        return pickText(u"The target is reached", u"Sasaran dicapai", u"达到目标", u"達到目標");
    if (code == u"SL"_s)
        return pickText(u"The stop is hit", u"Henti dicapai", u"触发止损", u"觸發止損");
    if (code == u"TIME_LIMIT"_s)
        return pickText(u"The time limit closes it", u"Had masa menutupnya", u"时间限制平仓", u"時間限制平倉");
    // Reached by every code not matched above, so a new event needs its own branch or it will read
    // as an expiry.
    return pickText(u"It expires unfilled", u"Tamat tanpa dipenuhi", u"未成交即过期", u"未成交即過期");
}
// Shares its text with openSettings(), so rewording one rewords both.
QString title() { return openSettings(); }
QString settingsView() { return pickText(u"Settings", u"Tetapan", u"设置", u"設定"); }
QString allView() { return pickText(u"All coins", u"Semua syiling", u"所有币种", u"所有幣種"); }
QString alerts() { return pickText(u"Alerts", u"Amaran", u"提醒", u"提醒"); }
QString alertsSubtitle()
{
    // The interval of one minute is plain text here and does not follow any setting; it has to be
    // kept in step with the server by hand.
    return pickText(u"Checked on the server every minute on your coins, also while the app is closed.",
                    u"Disemak di pelayan setiap minit pada syiling anda, juga semasa aplikasi ditutup.",
                    u"服务器每分钟检查您的币种，应用关闭时也会检查。", u"伺服器每分鐘檢查您的幣種，應用關閉時也會檢查。");
}
// Also used as a term in guideItems(), which keeps the guide's heading the same as this label.
QString timeframe() { return pickText(u"Timeframe", u"Jangka masa", u"时间周期", u"時間週期"); }
QString trendFilter()
{
    // The EMA length of 200 is part of the wording here, in emaFilter() and in the guide, so
    // changing it means editing all of them.
    return pickText(u"Trend filter timeframe (EMA 200)", u"Jangka masa penapis arah aliran (EMA 200)",
                    u"趋势过滤周期（EMA 200）", u"趨勢過濾週期（EMA 200）");
}
QString swingSize()
{
    return pickText(u"Swing size (candles each side)", u"Saiz ayunan (lilin setiap sisi)", u"摆动大小（每侧 K 线数）",
                    u"擺動大小（每側 K 線數）");
}
QString sweepWindow()
{
    return pickText(u"Sweep window (candles)", u"Tetingkap sapuan (lilin)", u"扫荡窗口（K 线数）", u"掃蕩窗口（K 線數）");
}
QString minimumStop() { return pickText(u"Minimum stop", u"Henti minimum", u"最小止损", u"最小止損"); }
QString target() { return pickText(u"Target (R)", u"Sasaran (R)", u"目标（R）", u"目標（R）"); }
QString requireSweep()
{
    return pickText(u"Require a liquidity sweep", u"Perlukan sapuan kecairan", u"需要流动性扫荡", u"需要流動性掃蕩");
}
QString requireZone()
{
    return pickText(u"Order block in the discount/premium half", u"Blok pesanan di separuh diskaun/premium",
                    u"订单块位于折价/溢价半区", u"訂單塊位於折價/溢價半區");
}
QString emaFilter()
{
    return pickText(u"Trade with the EMA 200 trend", u"Ikut arah aliran EMA 200", u"顺 EMA 200 趋势交易",
                    u"順 EMA 200 趨勢交易");
}
QString alertMeWhen() { return pickText(u"Alert me when", u"Maklumkan saya apabila", u"以下情况提醒我", u"以下情況提醒我"); }
QString save() { return pickText(u"Save", u"Simpan", u"保存", u"儲存"); }
QString cancel() { return pickText(u"Cancel", u"Batal", u"取消", u"取消"); }
QString loadFailed()
{
    return pickText(u"Could not load the SMC settings.", u"Tidak dapat memuatkan tetapan SMC.", u"无法加载 SMC 设置。",
                    u"無法載入 SMC 設定。");
}
QString saveFailed()
{
    return pickText(u"Could not save the SMC settings.", u"Tidak dapat menyimpan tetapan SMC.", u"无法保存 SMC 设置。",
                    u"無法儲存 SMC 設定。");
}
// Appends the marker to the value unchanged: "20" becomes "20 (custom)" in English. The space
// before the bracket belongs to the English and Malay variants; the Chinese ones use full-width
// brackets without it. An empty value would leave the marker alone.
QString custom(const QString &value)
{
    return value + pickText(u" (custom)", u" (tersuai)", u"（自定义）", u"（自訂）");
}

QString guideTitle() { return pickText(u"How to read", u"Cara membaca", u"如何解读", u"如何解讀"); }
// Builds the whole guide on each call, as pairs of a term and its explanation in the order of the
// list below. Terms come from sweep() and timeframe() where such a label exists; BOS and EMA 200
// are the same in all languages and skip pickText().
QList<GuideItem> guideItems()
{
    // The limits of 48 and 24 candles, the 44 coins and the rate of about one setup a day are
    // literals repeated in each language. They do not follow the code or the coins value given to
    // testedDescription(), so a change to any of them must be carried into all four variants by
    // hand.
    return {
        {sweep(),
         pickText(u"The candle that dipped past the previous swing and closed back inside it.",
                  u"Lilin yang melepasi ayunan sebelumnya lalu ditutup semula di dalamnya.",
                  u"越过前一个摆动点后又收回其内的那根 K 线。", u"越過前一個擺動點後又收回其內的那根 K 線。")},
        {u"BOS"_s,
         pickText(u"Dashed line: the swing that price closed beyond (break of structure).",
                  u"Garisan putus-putus: ayunan yang harga ditutup melepasinya (pecah struktur).",
                  u"虚线：价格收盘突破的摆动点（结构突破）。", u"虛線：價格收盤突破的擺動點（結構突破）。")},
        {pickText(u"Orange box", u"Kotak oren", u"橙色框", u"橙色框"),
         pickText(u"The fair value gap that formed after the order block.",
                  u"Jurang nilai saksama yang terbentuk selepas blok pesanan.", u"订单块之后形成的公允价值缺口。",
                  u"訂單塊之後形成的公允價值缺口。")},
        {pickText(u"Green or red box", u"Kotak hijau atau merah", u"绿色或红色框", u"綠色或紅色框"),
         pickText(u"The order block: its near edge is the entry, its far edge the stop.",
                  u"Blok pesanan: tepi dekatnya ialah kemasukan, tepi jauhnya ialah henti.",
                  u"订单块：近端为入场价，远端为止损价。", u"訂單塊：近端為入場價，遠端為止損價。")},
        {pickText(u"Lines", u"Garisan", u"线条", u"線條"),
         pickText(u"Blue: entry (limit). Red dashed: stop. Green dashed: target.",
                  u"Biru: kemasukan (had). Merah putus-putus: henti. Hijau putus-putus: sasaran.",
                  u"蓝色：入场（限价）。红色虚线：止损。绿色虚线：目标。", u"藍色：入場（限價）。紅色虛線：止損。綠色虛線：目標。")},
        {pickText(u"End label", u"Label hujung", u"末端标签", u"末端標籤"),
         pickText(u"TP, SL, Time (48-candle limit), Expired (not filled within 24 candles) or Entry (still waiting or "
                  u"open).",
                  u"TP, SL, Masa (had 48 lilin), Tamat (tidak dipenuhi dalam 24 lilin) atau Masuk (masih menunggu atau "
                  u"terbuka).",
                  u"TP、SL、时限（48 根 K 线上限）、过期（24 根 K 线内未成交）或入场（仍在等待或持仓中）。",
                  u"TP、SL、時限（48 根 K 線上限）、過期（24 根 K 線內未成交）或入場（仍在等待或持倉中）。")},
        {timeframe(),
         pickText(u"Chooses the timeframe your alerts use. The chart always reads the timeframe you are viewing (15m, 30m "
                  u"or 1h).",
                  u"Memilih jangka masa yang digunakan oleh amaran anda. Carta sentiasa membaca jangka masa yang anda "
                  u"lihat (15m, 30m atau 1j).",
                  u"选择提醒使用的时间周期。图表始终按您正在查看的周期（15m、30m 或 1h）解读。",
                  u"選擇提醒使用的時間週期。圖表始終按您正在查看的週期（15m、30m 或 1h）解讀。")},
        {u"EMA 200"_s,
         pickText(u"With the trend filter on, LONG setups appear only above it and SHORT only below. On a 1h chart the 4h "
                  u"EMA is used.",
                  u"Dengan penapis arah aliran dihidupkan, persediaan LONG hanya muncul di atasnya dan SHORT hanya di "
                  u"bawahnya. Pada carta 1j, EMA 4j digunakan.",
                  u"开启趋势过滤后，LONG 设置只出现在其上方，SHORT 只出现在其下方。1h 图表使用 4h EMA。",
                  u"開啟趨勢過濾後，LONG 設定只出現在其上方，SHORT 只出現在其下方。1h 圖表使用 4h EMA。")},
        {pickText(u"Other settings", u"Tetapan lain", u"其他设置", u"其他設定"),
         pickText(u"A smaller swing size, a longer sweep window, a lower minimum stop or a rule switched off shows more "
                  u"setups. The target moves the green line.",
                  u"Saiz ayunan yang lebih kecil, tetingkap sapuan yang lebih panjang, henti minimum yang lebih rendah "
                  u"atau peraturan yang dimatikan menunjukkan lebih banyak persediaan. Sasaran menggerakkan garisan hijau.",
                  u"更小的摆动大小、更长的扫荡窗口、更低的最小止损或关闭某条规则会显示更多设置。目标会移动绿线。",
                  u"更小的擺動大小、更長的掃蕩窗口、更低的最小止損或關閉某條規則會顯示更多設定。目標會移動綠線。")},
        {pickText(u"Badge", u"Lencana", u"标记", u"標記"),
         pickText(u"Tested only on a 15m chart with the default settings, the backtested rule. Any other settings or "
                  u"timeframe is Not tested.",
                  u"Diuji hanya pada carta 15m dengan tetapan lalai, iaitu peraturan yang diuji balik. Tetapan atau "
                  u"jangka masa lain adalah Belum diuji.",
                  u"仅在使用默认设置（即回测规则）的 15m 图表上显示已测试。其他任何设置或周期均为未测试。",
                  u"僅在使用預設設定（即回測規則）的 15m 圖表上顯示已測試。其他任何設定或週期均為未測試。")},
        {pickText(u"No setups?", u"Tiada persediaan?", u"没有设置？", u"沒有設定？"),
         pickText(u"The tested rule is strict: about one setup a day across all 44 coins on 15m. Zoom out to see more of "
                  u"the past.",
                  u"Peraturan yang diuji adalah ketat: kira-kira satu persediaan sehari merentasi kesemua 44 syiling pada "
                  u"15m. Zum keluar untuk melihat lebih banyak masa lalu.",
                  u"已测试规则很严格：15m 上全部 44 个币种每天约一个设置。缩小图表可查看更早的历史。",
                  u"已測試規則很嚴格：15m 上全部 44 個幣種每天約一個設定。縮小圖表可查看更早的歷史。")},
        {pickText(u"Chart and alerts", u"Carta dan amaran", u"图表与提醒", u"圖表與提醒"),
         pickText(u"The chart judges results on its own candles; alerts use 5m candles, so a fill or exit inside one "
                  u"candle can read differently.",
                  u"Carta menilai keputusan pada lilinnya sendiri; amaran menggunakan lilin 5m, jadi pengisian atau "
                  u"keluar dalam satu lilin boleh dibaca berbeza.",
                  u"图表按自身的 K 线判断结果；提醒使用 5m K 线，因此同一根 K 线内的成交或离场可能有不同解读。",
                  u"圖表按自身的 K 線判斷結果；提醒使用 5m K 線，因此同一根 K 線內的成交或離場可能有不同解讀。")},
    };
}
QString useTested()
{
    return pickText(u"Use tested settings", u"Guna tetapan yang diuji", u"使用已测试的设置", u"使用已測試的設定");
}
// Takes values already formatted as text and adds the units itself, so winRate comes without "%"
// and averageR without "R". With "44", "January", "June", "300", "40" and "0.2" the English text
// starts "Tested on 44 coins, January to June: 300 trades, 40% won, 0.2R a trade after costs."
QString testedDescription(const QString &coins, const QString &from, const QString &to, const QString &trades,
                          const QString &winRate, const QString &averageR)
{
    // Six values sit between the words, so each language joins its own sentence here instead of
    // passing pieces through pickText(). With no default, the compiler can warn when a language is
    // added without a case.
    switch (currentAppLanguage()) {
    case AppLanguage::Malay:
        return u"Diuji pada "_s + coins + u" syiling, "_s + from + u" hingga "_s + to + u": "_s + trades +
               u" dagangan, "_s + winRate + u"% menang, "_s + averageR +
               u"R setiap dagangan selepas kos. Keputusan lalu bukan jaminan."_s;
    case AppLanguage::SimplifiedChinese:
        return u"在 "_s + coins + u" 个币种上测试，"_s + from + u" 至 "_s + to + u"："_s + trades + u" 笔交易，胜率 "_s +
               winRate + u"%，扣除成本后每笔 "_s + averageR + u"R。过往结果不代表未来。"_s;
    case AppLanguage::TraditionalChinese:
        return u"在 "_s + coins + u" 個幣種上測試，"_s + from + u" 至 "_s + to + u"："_s + trades + u" 筆交易，勝率 "_s +
               winRate + u"%，扣除成本後每筆 "_s + averageR + u"R。過往結果不代表未來。"_s;
    case AppLanguage::English:
        // English leaves the switch for the return below, which also gives the function a result
        // on every path.
        break;
    }
    return u"Tested on "_s + coins + u" coins, "_s + from + u" to "_s + to + u": "_s + trades + u" trades, "_s + winRate +
           u"% won, "_s + averageR + u"R a trade after costs. Past results are no promise."_s;
}
QString notTestedDescription()
{
    // The counterpart of testedDescription() for changed settings. It takes no figures, because
    // there is no backtest result to quote for them.
    return pickText(u"Not tested — your settings. Only the tested settings have a backtest result; check these on the "
                    u"chart before relying on them.",
                    u"Belum diuji — tetapan anda. Hanya tetapan yang diuji mempunyai keputusan ujian balik; semak tetapan "
                    u"ini pada carta sebelum bergantung padanya.",
                    u"未测试——这是您的设置。只有已测试的设置才有回测结果；依赖这些设置前请先在图表上核对。",
                    u"未測試——這是您的設定。只有已測試的設定才有回測結果；依賴這些設定前請先在圖表上核對。");
}
QString firstCheck()
{
    return pickText(u"Waiting for the server's first check.", u"Menunggu semakan pertama pelayan.",
                    u"等待服务器的首次检查。", u"等待伺服器的首次檢查。");
}
// The time is inserted as given, so the caller formats it for the current language.
QString staleCheck(const QString &last)
{
    // Prefix and suffix form one sentence and must be translated together: in Chinese the words
    // for "not checked" stand after the time, in English and Malay before it. With "10:00" English
    // reads "Not checked since 10:00: the alert service may be stopped."
    return pickText(u"Not checked since ", u"Tidak disemak sejak ", u"自 ", u"自 ") + last +
           pickText(u": the alert service may be stopped.", u": perkhidmatan amaran mungkin berhenti.",
                    u" 起未检查：提醒服务可能已停止。", u" 起未檢查：提醒服務可能已停止。");
}
QString lastChecked(const QString &last)
{
    // Here the value ends the sentence in all four languages, so one translated prefix is enough;
    // its trailing space or full-width colon is the separator.
    return pickText(u"Server last checked: ", u"Pelayan terakhir menyemak: ", u"服务器最后检查：", u"伺服器最後檢查：") +
           last;
}
QString recentAlerts() { return pickText(u"Recent SMC alerts", u"Amaran SMC terkini", u"最近的 SMC 提醒", u"最近的 SMC 提醒"); }
QString noAlerts()
{
    // The 7 days are fixed text, so they have to match the period that the caller actually asks
    // for.
    return pickText(u"No SMC alerts in the last 7 days.", u"Tiada amaran SMC dalam 7 hari lalu.",
                    u"最近 7 天没有 SMC 提醒。", u"最近 7 天沒有 SMC 提醒。");
}

} // namespace vantorel::smcText
