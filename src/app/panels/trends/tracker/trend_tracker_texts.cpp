/*
 * Supplies the wording of the Trend Tracker in English, Malay, Simplified Chinese and Traditional
 * Chinese: labels, tooltips, notes and the guide. Each function gives its four versions to one
 * helper, which lets the current localizations choose on every call, so a text fetched after a
 * language change is in the new language. A widget that keeps a returned text has to fetch it
 * again. The long texts quote many of the short labels, so a label and the texts that mention it
 * have to change together.
 */
#include "panels/trends/tracker/trend_tracker_texts.h"

#include "l10n/app_localizations.h"

namespace vantorel::trendText {
namespace {
// The four parameters have one type, so two languages in the wrong order compile and show up only
// on screen. Each caller supplies all four, even where both Chinese forms are alike, as in
// direction().
QString pick(QStringView en, QStringView ms, QStringView zh, QStringView zhHant)
{
    return AppLocalizations::current().pick(en, ms, zh, zhHant);
}
} // namespace

// guideTitle() and guideEnd() contain this name in each language without calling title(), so
// renaming the panel means editing them too.
QString title() { return pick(u"Trend Tracker", u"Penjejak Aliran", u"趋势追踪", u"趨勢追蹤"); }
QString subtitle()
{
    return pick(u"Which coins are building, weakening or flipping. Start at the top.",
                u"Syiling mana yang menguat, melemah atau bertukar arah. Mulakan dari atas.",
                u"哪些币种正在增强、减弱或翻转。从顶部开始看。", u"哪些幣種正在增強、減弱或翻轉。從頂部開始看。");
}
QString howToRead() { return pick(u"How to read", u"Cara membaca", u"如何解读", u"如何解讀"); }
QString lifecycleAlerts() { return pick(u"Lifecycle alerts", u"Amaran kitar hayat", u"生命周期提醒", u"生命週期提醒"); }
QString forwardValidation()
{
    return pick(u"Forward validation", u"Pengesahan prestasi hadapan", u"前向表现验证", u"前向表現驗證");
}
QString openFullScreen() { return pick(u"Open full screen", u"Buka skrin penuh", u"全屏打开", u"以全螢幕開啟"); }
// The two Chinese versions are worded separately, 刷新 against 重新整理, so converting characters one by
// one would not give the Traditional text.
QString refresh() { return pick(u"Refresh", u"Segar Semula", u"刷新", u"重新整理"); }
QString retry() { return pick(u"Retry", u"Cuba lagi", u"重试", u"重試"); }
// This label and coins() are for display only. The panel tells its views apart by fixed ids, so
// rewording or translating either has no effect on which page opens.
QString summary() { return pick(u"Summary", u"Ringkasan", u"汇总", u"摘要"); }
QString coins() { return pick(u"Coins", u"Syiling", u"币种", u"幣種"); }
// The legend adds a space and a count after this and the next two labels, so 12 rising rows read
// Bullish 12. Punctuation at the end of a label would land before the number.
QString bullish() { return pick(u"Bullish", u"Menaik", u"看涨", u"看漲"); }
QString bearish() { return pick(u"Bearish", u"Menurun", u"看跌", u"看跌"); }
QString neutral() { return pick(u"Neutral", u"Neutral", u"中性", u"中性"); }
QString noTrendHistory()
{
    return pick(u"No trend history in this window", u"Tiada sejarah aliran dalam tetingkap ini", u"此时间窗口内没有趋势记录",
                u"此時間視窗內沒有趨勢記錄");
}

QString filterAndSort() { return pick(u"Filter and sort", u"Tapis dan susun", u"筛选和排序", u"篩選和排序"); }
QString symbol() { return pick(u"Symbol", u"Simbol", u"交易标的", u"交易標的"); }
QString window() { return pick(u"Window", u"Tetingkap", u"时间窗口", u"時間視窗"); }
QString direction() { return pick(u"Direction", u"Arah", u"方向", u"方向"); }
// Contains the word that summary() uses in each language, 汇总 in Simplified and 摘要 in Traditional,
// so the two should be reworded together.
QString sortSummary() { return pick(u"Sort Summary", u"Susun Ringkasan", u"汇总排序", u"摘要排序"); }
QString recentChanges() { return pick(u"Recent changes", u"Perubahan terkini", u"近期变化", u"近期變化"); }
QString all() { return pick(u"All", u"Semua", u"全部", u"全部"); }
QString allDirections() { return pick(u"All directions", u"Semua arah", u"所有方向", u"所有方向"); }

QString intraday() { return pick(u"Intraday", u"Intrahari", u"日内", u"日內"); }
QString macro() { return pick(u"Macro", u"Makro", u"大趋势", u"大趨勢"); }
QString velocity() { return pick(u"Velocity", u"Kelajuan", u"速度", u"速度"); }
QString live15m() { return pick(u"Live 15m", u"Langsung 15m", u"实时 15m", u"即時 15m"); }
QString confidence() { return pick(u"Confidence", u"Keyakinan", u"置信度", u"置信度"); }
QString confirmations() { return pick(u"Confirmations", u"Pengesahan", u"确认数", u"確認數"); }
QString trendAge() { return pick(u"Trend age", u"Usia trend", u"趋势时长", u"趨勢時長"); }
QString confirmingTimeframe()
{
    // Names no timeframe, because guideReadingRow() explains it as 15m or, failing that, 30m; the
    // label has to fit both.
    return pick(u"Confirming timeframe", u"Rangka masa pengesahan", u"确认周期", u"確認週期");
}
QString firstSeen() { return pick(u"First seen", u"Mula dikesan", u"最早出现", u"最早出現"); }
// Malay shortens hours to j, for jam, while minutes stay m in all four versions, as in live15m().
QString higherTimeframes() { return pick(u"1h/4h", u"1j/4j", u"1h/4h", u"1h/4h"); }
// With, Against and Mixed are the answers that the guide lists for 1h/4h. The word for Against is
// also quoted by higherTooltip() and guideAgainstMacro(), so a new word must be carried into both.
QString with() { return pick(u"With", u"Sejajar", u"同向", u"同向"); }
QString against() { return pick(u"Against", u"Bertentangan", u"逆向", u"逆向"); }
QString mixed() { return pick(u"Mixed", u"Bercampur", u"混合", u"混合"); }
QString changed() { return pick(u"Changed", u"Berubah", u"已变化", u"已變化"); }
QString price() { return pick(u"Price", u"Harga", u"价格", u"價格"); }
QString trendLanes() { return pick(u"Trend lanes", u"Lorong trend", u"趋势分轨", u"趨勢分軌"); }
// Strength is described as 0 to 100 for either side: the strongest Short reading is told as 100,
// not as minus 100. The 0 is what guideLine() calls lying on the centre line.
QString intradayTooltip()
{
    return pick(u"Intraday score: 100 is the strongest Long or Short reading, 0 means no direction.",
                u"Skor intrahari: 100 ialah bacaan Beli atau Jual yang paling kuat, 0 bermaksud tiada arah.",
                u"日内评分：100 为最强的做多或做空读数，0 表示没有方向。",
                u"日內評分：100 為最強的做多或做空讀數，0 表示沒有方向。");
}
QString macroTooltip()
{
    // Neighbouring literals are joined with nothing between them, so a piece that breaks off
    // inside a sentence keeps its trailing space; without it daripada and tetingkap would run
    // together. Only the commas separate the languages.
    return pick(u"The slower macro trend and how long it has held. A plus sign means longer than the window.",
                u"Trend makro yang lebih perlahan dan berapa lama ia bertahan. Tanda tambah bermaksud lebih lama daripada "
                u"tetingkap.",
                u"较慢的大趋势及其已持续的时间。加号表示超过时间窗口。", u"較慢的大趨勢及其已持續的時間。加號表示超過時間視窗。");
}
// guideReadingRow() explains ▲, ▼ and the 15 minute span again, so a change of marks or span
// concerns both texts.
QString liveTooltip()
{
    return pick(u"Velocity over the last 15 minutes from the forming candles, updated every minute. ▲ speeding up, "
                u"▼ slowing down.",
                u"Kelajuan dalam 15 minit terakhir daripada lilin yang sedang terbentuk, dikemas kini setiap minit. "
                u"▲ semakin laju, ▼ semakin perlahan.",
                u"根据正在形成的K线计算的最近 15 分钟速度，每分钟更新。▲ 加快，▼ 放缓。",
                u"根據正在形成的K線計算的最近 15 分鐘速度，每分鐘更新。▲ 加快，▼ 放緩。");
}
// The rule that Against excludes Confirmed is told a second time in guideAgainstMacro(); the two
// statements have to stay in agreement.
QString higherTooltip()
{
    return pick(u"Whether the 1h and 4h widgets agree with this side. Against means it cannot become Confirmed.",
                u"Sama ada widget 1j dan 4j bersetuju dengan arah ini. Bertentangan bermaksud ia tidak boleh menjadi "
                u"Disahkan.",
                u"1h 和 4h 指标是否与此方向一致。逆向表示无法成为已确认。",
                u"1h 和 4h 指標是否與此方向一致。逆向表示無法成為已確認。");
}

QString time() { return pick(u"Time", u"Masa", u"时间", u"時間"); }
QString peak() { return pick(u"Peak", u"Puncak", u"峰值", u"峰值"); }
QString trough() { return pick(u"Trough", u"Palung", u"谷值", u"谷值"); }
QString trendChanges() { return pick(u"Trend changes", u"Perubahan aliran", u"趋势变化", u"趨勢變化"); }

QString withMacro() { return pick(u"With macro", u"Ikut makro", u"顺大趋势", u"順大趨勢"); }
QString strength1h() { return pick(u"1h strength", u"Kekuatan 1j", u"1小时强度", u"1小時強度"); }
// Tells users how the two lists are chosen and ordered, with agreement with macro ranking before
// score: a coin with the macro trend and a score of 40 is described as standing above one against
// it with 90. The function only describes the rule and does not apply it, so a change to the
// selection has to be repeated here in all four languages.
QString topAbout()
{
    return pick(u"Top Bullish lists coins on the Long intraday side and Top Bearish those on the Short side, while that "
                u"side is holding: Strengthening, Strong, Steady or Against macro. Coins with the macro trend come "
                u"first, then the strongest intraday score. Flipped, Weakening, Choppy and Quiet coins are left out. "
                u"Tap a row to open it in Coins.",
                u"Menaik Teratas menyenaraikan syiling di arah intrahari Beli dan Menurun Teratas yang di arah Jual, "
                u"selagi arah itu bertahan: Menguat, Kukuh, Stabil atau Lawan makro. Syiling yang ikut trend makro "
                u"didahulukan, kemudian skor intrahari terkuat. Syiling Bertukar arah, Melemah, Tidak menentu dan "
                u"Senyap tidak disenaraikan. Ketik baris untuk membukanya dalam Syiling.",
                u"看涨榜列出日内做多方向的币种，看跌榜列出做空方向的币种，前提是该方向仍在保持：增强中、强势、平稳或逆大趋势。"
                u"顺大趋势的币种排在前面，然后按日内评分由强到弱。刚翻转、衰减中、反复和无方向的币种不列入。点按一行可在币种中打开。",
                u"看漲榜列出日內做多方向的幣種，看跌榜列出做空方向的幣種，前提是該方向仍在保持：增強中、強勢、平穩或逆大趨勢。"
                u"順大趨勢的幣種排在前面，然後按日內評分由強到弱。剛翻轉、衰減中、反覆和無方向的幣種不列入。點按一行可在幣種中開啟。");
}
// Speaks of one side only, since one list can be empty while the other still has coins.
QString topEmpty()
{
    return pick(u"No coin is holding this side right now.", u"Tiada syiling yang mengekalkan arah ini sekarang.",
                u"目前没有币种保持这个方向。", u"目前沒有幣種保持這個方向。");
}

QString lifecycleHistory() { return pick(u"Lifecycle history", u"Sejarah kitar hayat", u"生命周期历史", u"生命週期歷史"); }
// The 30 days are plain text here and again in guideChanges(), so a different retention has to be
// typed into both, in each language.
QString timelineNote()
{
    return pick(u"Genuine lifecycle changes recorded after this feature was deployed. History is retained for 30 days.",
                u"Perubahan kitar hayat sebenar yang direkodkan selepas ciri ini dilancarkan. Sejarah disimpan selama 30 "
                u"hari.",
                u"此功能上线后记录的真实生命周期变化。历史记录保留 30 天。", u"此功能上線後記錄的真實生命週期變化。歷史記錄保留 30 天。");
}
// A failed load and a load that found nothing need different wording: this one asks the user to
// try again, while timelineEmpty() reports a valid empty result.
QString timelineFailed()
{
    return pick(u"Could not load lifecycle history. Please try again.",
                u"Tidak dapat memuatkan sejarah kitar hayat. Sila cuba lagi.", u"无法加载生命周期历史，请重试。",
                u"無法載入生命週期歷史，請重試。");
}
QString timelineEmpty()
{
    return pick(u"No lifecycle changes in this window.", u"Tiada perubahan kitar hayat dalam tetingkap ini.",
                u"此时间窗口内没有生命周期变化。", u"此時間視窗內沒有生命週期變化。");
}
// Inside a QWidget class a bare close() finds QWidget::close() first, so there this text has to be
// requested as trendText::close().
QString close() { return pick(u"Close", u"Tutup", u"关闭", u"關閉"); }

// Written out in full rather than joined from howToRead() and title(), since English and Malay
// need a space between the parts and Chinese does not.
QString guideTitle()
{
    return pick(u"How to read Trend Tracker", u"Cara membaca Penjejak Aliran", u"如何解读趋势追踪", u"如何解讀趨勢追蹤");
}
// Describes the default sort as stage first and speed and support only within a stage, so by this
// text a fast Emerging coin still stands below a slower Accelerating one.
QString guideStart()
{
    // The Chinese versions put the sort's name in quotation marks, “ ” in Simplified and 「 」 in
    // Traditional; each script keeps its own marks.
    return pick(u"Start at the top. The default Time-to-market sort puts the earliest changes first: Accelerating, then "
                u"Emerging and Reversing, before mature or quiet trends. Within a stage, the fastest and best-supported "
                u"coins lead.",
                u"Mulakan dari atas. Susunan lalai Masa-ke-pasaran meletakkan perubahan terawal dahulu: Memecut, kemudian "
                u"Baru Muncul dan Berbalik, sebelum trend yang matang atau senyap. Dalam satu peringkat, syiling yang "
                u"paling pantas dan paling disokong di hadapan.",
                u"从顶部开始看。默认的“最快发现”排序把最早的变化放在前面：先是加速，然后是萌芽和反转，再到成熟或无方向的趋势。"
                u"同一阶段内，最快且支持最充分的币种排在前面。",
                u"從頂部開始看。預設的「最快發現」排序把最早的變化放在前面：先是加速，然後是萌芽和反轉，再到成熟或無方向的趨勢。"
                u"同一階段內，最快且支持最充分的幣種排在前面。");
}
QString guideLifecycleHeading()
{
    return pick(u"What each lifecycle means", u"Maksud setiap kitar hayat", u"各生命周期的含义", u"各生命週期的含義");
}
// The labels from velocity() to mixed() appear here word for word in each language, because
// readers look for them on the row. Rewording one of those functions leaves this paragraph naming
// a label that is no longer shown.
QString guideReadingRow()
{
    return pick(u"Reading a row: Velocity is the score change per hour; Live 15m is the last 15 minutes from the forming "
                u"candles, ▲ speeding up and ▼ slowing down (shown only while fresh). Confidence and Confirmations come "
                u"from the other widgets on the Confirming timeframe (15m, else 30m). First seen is the fastest "
                u"timeframe where the move showed. 1h/4h says whether the higher timeframes are With, Against or "
                u"Mixed. Trend age is how long the current side has held.",
                u"Membaca baris: Kelajuan ialah perubahan skor sejam; Langsung 15m ialah 15 minit terakhir daripada lilin "
                u"yang sedang terbentuk, ▲ semakin laju dan ▼ semakin perlahan (dipaparkan hanya ketika baharu). "
                u"Keyakinan dan Pengesahan datang daripada widget lain pada Rangka masa pengesahan (15m, jika tiada "
                u"30m). Mula dikesan ialah rangka masa terpantas yang menunjukkan pergerakan itu. 1j/4j menyatakan sama "
                u"ada rangka masa lebih tinggi Sejajar, Bertentangan atau Bercampur. Usia trend ialah berapa lama arah "
                u"semasa bertahan.",
                u"阅读一行：速度是每小时的评分变化；实时 15m 是根据正在形成的K线计算的最近 15 分钟，▲ 加快、▼ 放缓（仅在数据新鲜时显示）。"
                u"置信度和确认数来自确认周期（15m，否则 30m）上的其他指标。最早出现是走势最先出现的最快周期。1h/4h 表示更高周期是同向、"
                u"逆向还是混合。趋势时长是当前方向已保持的时间。",
                u"閱讀一行：速度是每小時的評分變化；即時 15m 是根據正在形成的K線計算的最近 15 分鐘，▲ 加快、▼ 放緩（僅在資料新鮮時顯示）。"
                u"置信度和確認數來自確認週期（15m，否則 30m）上的其他指標。最早出現是走勢最先出現的最快週期。1h/4h 表示更高週期是同向、"
                u"逆向還是混合。趨勢時長是當前方向已保持的時間。");
}
// Names two separate causes, the Against macro status and a 1h/4h reading of Against; either one
// together with Accelerating is enough for the warning.
QString guideAgainstMacro()
{
    return pick(u"Accelerating together with Against macro or 1h/4h Against is a move against the bigger trend, often "
                u"only a pullback. It can be early, but it can never become Confirmed: wait until it rejoins or breaks "
                u"the bigger trend.",
                u"Memecut bersama Lawan makro atau 1j/4j Bertentangan ialah pergerakan menentang trend yang lebih besar, "
                u"selalunya hanya anjakan balik. Ia mungkin awal, tetapi tidak akan menjadi Disahkan: tunggu sehingga ia "
                u"kembali mengikut atau menembusi trend yang lebih besar.",
                u"加速同时出现逆大趋势或 1h/4h 逆向，是逆更大趋势的走势，往往只是回调。它可能较早，但永远不会成为已确认：请等待它重新顺势或突破更大的趋势。",
                u"加速同時出現逆大趨勢或 1h/4h 逆向，是逆更大趨勢的走勢，往往只是回調。它可能較早，但永遠不會成為已確認：請等待它重新順勢或突破更大的趨勢。");
}
// The filter steps 5m, 15m and 1h are typed into the text, with 1j for the last in Malay, so a
// step added to the filter does not appear here by itself. The names in changed() and
// recentChanges() are quoted too.
QString guideChanges()
{
    return pick(u"Changes and alerts: a Changed line shows the previous stage and minutes in the current one. Tap the "
                u"lifecycle badge or history icon for genuine changes kept up to 30 days. Use Newest change with the "
                u"Recent changes filter (5m, 15m or 1h) for the latest transitions. The bell turns on app alerts for the "
                u"stages you choose, with a per-coin cooldown; Alert history lists Delivered and cooldown-Suppressed "
                u"alerts.",
                u"Perubahan dan amaran: baris Berubah menunjukkan peringkat sebelumnya dan minit dalam peringkat semasa. "
                u"Ketik lencana kitar hayat atau ikon sejarah untuk perubahan sebenar yang disimpan sehingga 30 hari. "
                u"Gunakan Perubahan terbaru dengan penapis Perubahan terkini (5m, 15m atau 1j) untuk peralihan terkini. "
                u"Loceng menghidupkan amaran aplikasi untuk peringkat yang anda pilih, dengan tempoh bertenang setiap "
                u"syiling; Sejarah amaran menyenaraikan amaran yang Dihantar dan yang Ditahan semasa bertenang.",
                u"变化与提醒：“已变化”一行显示上一阶段以及在当前阶段的分钟数。点按生命周期标记或历史图标，可查看最多保留 30 天的真实变化。"
                u"使用“最新变化”排序配合“近期变化”筛选（5m、15m 或 1h）查看最新的转换。铃铛可为您选择的阶段开启应用提醒，每个币种有冷却时间；"
                u"提醒历史列出已送达和因冷却而被抑制的提醒。",
                u"變化與提醒：「已變化」一行顯示上一階段以及在當前階段的分鐘數。點按生命週期標記或歷史圖示，可查看最多保留 30 天的真實變化。"
                u"使用「最新變化」排序配合「近期變化」篩選（5m、15m 或 1h）查看最新的轉換。鈴鐺可為您選擇的階段開啟應用提醒，每個幣種有冷卻時間；"
                u"提醒歷史列出已送達和因冷卻而被抑制的提醒。");
}
// Direction is told by the side of the centre line and strength by the distance from it, so a line
// falling far below the centre means a strong Short and not a weak reading.
QString guideLine()
{
    return pick(u"The line: above the centre is intraday Long, below is Short, on the centre line is no direction. "
                u"Further from the centre means stronger.",
                u"Garisan: di atas tengah ialah Beli intrahari, di bawah ialah Jual, pada garisan tengah tiada arah. "
                u"Semakin jauh dari tengah bermaksud semakin kuat.",
                u"曲线：中线以上为日内做多，以下为做空，在中线上表示没有方向。离中线越远表示越强。",
                u"曲線：中線以上為日內做多，以下為做空，在中線上表示沒有方向。離中線越遠表示越強。");
}
// Shares with guideAgainstMacro() the judgement that a move against macro is often only a
// pullback, so an edit to one should be checked against the other.
QString guideMacro()
{
    return pick(u"Macro is the slower trend. An intraday move that agrees with it is more reliable; one against it is "
                u"often only a pullback.",
                u"Makro ialah trend yang lebih perlahan. Pergerakan intrahari yang sejajar dengannya lebih boleh "
                u"dipercayai; yang menentangnya selalunya hanya anjakan balik.",
                u"大趋势是较慢的趋势。与其一致的日内走势更可靠；与其相反的往往只是回调。",
                u"大趨勢是較慢的趨勢。與其一致的日內走勢更可靠；與其相反的往往只是回調。");
}
// The hour in brackets is part of the meaning: if statuses were judged over another period, this
// heading would mislead until all four versions were changed.
QString guideStatusHeading()
{
    return pick(u"What each status means (judged on the last hour)", u"Maksud setiap status (dinilai pada sejam lalu)",
                u"各状态的含义（按最近一小时判断）", u"各狀態的含義（按最近一小時判斷）");
}
// Quotes trendLanes() in each language as the place where a tapped symbol opens, so renaming that
// label means editing this paragraph as well.
QString guideEnd()
{
    return pick(u"Trend Tracker shows where to look, not what to trade. Tap a symbol to open it in Trend lanes, and "
                u"confirm with the other panels before deciding.",
                u"Penjejak Aliran menunjukkan tempat untuk dilihat, bukan apa untuk didagangkan. Ketik simbol untuk "
                u"membukanya dalam Lorong trend, dan sahkan dengan panel lain sebelum membuat keputusan.",
                u"趋势追踪告诉您该看哪里，而不是该交易什么。点按币种可在趋势分轨中打开，做决定前请用其他面板确认。",
                u"趨勢追蹤告訴您該看哪裡，而不是該交易什麼。點按幣種可在趨勢分軌中開啟，做決定前請用其他面板確認。");
}

} // namespace vantorel::trendText
