/*
 * Holds the wording of the Price / OI views, with each function picking one of four translations
 * through AppLocalizations. Plain labels return the picked text as it is, while the sentences at
 * the end fill %1, %2 and %3 after the pick. Nothing is cached or shared between calls, so the
 * functions can be called in any order. A caller that keeps a returned string has to ask again
 * when the language changes.
 */
#include "panels/evidence/price_oi/price_oi_texts.h"

#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel::priceOiTexts {

// pick tells the languages apart by position alone: English, Malay, Simplified Chinese,
// Traditional Chinese. Two swapped arguments still compile and show the wrong language, so a new
// text has to keep this order.
QString title(const AppLocalizations &language)
{
    return language.pick(u"Price / OI Insights", u"Wawasan Harga / OI", u"价格 / 持仓量洞察", u"價格 / 持倉量洞察");
}

QString openFullScreen(const AppLocalizations &language)
{
    return language.pick(u"Open full screen", u"Buka skrin penuh", u"全屏打开", u"以全螢幕開啟");
}

QString refresh(const AppLocalizations &language)
{
    return language.pick(u"Refresh", u"Segar Semula", u"刷新", u"重新整理");
}

QString removeWidget(const AppLocalizations &language)
{
    return language.pick(u"Remove widget", u"Buang widget", u"移除组件", u"移除元件");
}

QString tabSummary(const AppLocalizations &language)
{
    return language.pick(u"Summary", u"Ringkasan", u"汇总", u"摘要");
}

QString tabOverview(const AppLocalizations &language)
{
    return language.pick(u"Overview", u"Gambaran Keseluruhan", u"概览", u"概覽");
}

QString tabChart(const AppLocalizations &language)
{
    return language.pick(u"Line chart", u"Carta garisan", u"折线图", u"折線圖");
}

QString tabOutcomes(const AppLocalizations &language)
{
    return language.pick(u"Historical Outcomes", u"Hasil Sejarah", u"历史结果", u"歷史結果");
}

QString filterAndSort(const AppLocalizations &language)
{
    return language.pick(u"Filter and sort", u"Tapis dan susun", u"筛选和排序", u"篩選和排序");
}

// The example coin is part of each translation, so changing it means editing all four literals.
QString coinChoice(const AppLocalizations &language)
{
    return language.pick(u"Coin Symbol (e.g. BTC)", u"Simbol Syiling (cth. BTC)", u"代币符号 (例如 BTC)", u"代幣符號 (例如 BTC)");
}

QString timeframeChoice(const AppLocalizations &language)
{
    return language.pick(u"Select timeframe", u"Pilih tempoh masa", u"选择周期", u"選擇週期");
}

QString windowChoice(const AppLocalizations &language)
{
    return language.pick(u"Time window", u"Tempoh masa", u"时间窗口", u"時間窗口");
}

QString stale(const AppLocalizations &language)
{
    return language.pick(u"Stale", u"Lapuk", u"已过期", u"已過期");
}

QString lastRefreshed(const AppLocalizations &language)
{
    return language.pick(u"Last refreshed", u"Kemas kini terakhir", u"最后更新", u"最後更新");
}

// In a summary row this names price_change_pct, whose value is formatted separately, so the label
// carries no unit.
QString priceChange(const AppLocalizations &language)
{
    return language.pick(u"Price Change", u"Perubahan Harga", u"价格变化", u"價格變化");
}

QString oiChange(const AppLocalizations &language)
{
    return language.pick(u"OI Change", u"Perubahan OI", u"持仓量变化", u"持倉量變化");
}

QString regimeChange(const AppLocalizations &language)
{
    return language.pick(u"Regime change", u"Perubahan rejim", u"市场状态变化", u"市場狀態變化");
}

QString marketAction(const AppLocalizations &language)
{
    return language.pick(u"Market Action", u"Tindakan Pasaran", u"市场动作", u"市場動作");
}

QString compositeScore(const AppLocalizations &language)
{
    return language.pick(u"Composite Score", u"Skor Komposit", u"综合评分", u"綜合評分");
}

// The summary row puts this label beside oi_change_pct, a percentage change and not an amount, so
// rewording it also affects that row. oiChange is the separate label that names the change
// outright.
QString openInterest(const AppLocalizations &language)
{
    return language.pick(u"Open Interest", u"Minat Terbuka", u"持仓量", u"持倉量");
}

// Ends ready for a value to be appended: English and Malay close with a colon and a space, the
// Chinese texts with a full-width colon that needs no space. Trimming the English text would give
// "USDT value:5" instead of "USDT value: 5".
QString usdtValue(const AppLocalizations &language)
{
    return language.pick(u"USDT value: ", u"Nilai USDT: ", u"USDT 价值：", u"USDT 價值：");
}

QString cvdConfirmation(const AppLocalizations &language)
{
    return language.pick(u"CVD Confirmation", u"Pengesahan CVD", u"CVD 确认", u"CVD 確認");
}

QString fundingRate(const AppLocalizations &language)
{
    return language.pick(u"Funding Rate", u"Kadar Pembiayaan", u"资金费率", u"資金費率");
}

QString oiAnomaly(const AppLocalizations &language)
{
    return language.pick(u"OI Anomaly", u"Anomali OI", u"持仓量异常", u"未平倉量異常");
}

QString signalPersistence(const AppLocalizations &language)
{
    return language.pick(u"Signal Persistence", u"Kekekalan Isyarat", u"信号持续性", u"訊號持續性");
}

// A unit to be placed after a count. The Chinese texts begin with the measure word 根, so they read
// properly only behind a number, as in "5 根K线".
QString candles(const AppLocalizations &language)
{
    return language.pick(u"candles", u"kandil", u"根K线", u"根K線");
}

QString noisy(const AppLocalizations &language)
{
    return language.pick(u"Noisy", u"Bising", u"噪声较多", u"噪訊較多");
}

QString stable(const AppLocalizations &language)
{
    return language.pick(u"Stable", u"Stabil", u"稳定", u"穩定");
}

QString recentChanges(const AppLocalizations &language)
{
    return language.pick(u"Recent changes", u"Perubahan terkini", u"近期变化", u"近期變化");
}

QString alignment(const AppLocalizations &language)
{
    return language.pick(u"Multi-timeframe Alignment", u"Penjajaran Berbilang Rangka Masa", u"多时间周期一致性", u"多時間週期一致性");
}

QString macdConfluence(const AppLocalizations &language)
{
    return language.pick(u"MACD Confluence", u"Keselarasan MACD", u"MACD 汇合确认", u"MACD 匯合確認");
}

QString confirmations(const AppLocalizations &language)
{
    return language.pick(u"Confirmations", u"Pengesahan", u"确认项", u"確認項");
}

QString opposingProfiles(const AppLocalizations &language)
{
    return language.pick(u"Opposing profiles", u"Profil bertentangan", u"反向配置", u"反向設定檔");
}

QString scannerConfluence(const AppLocalizations &language)
{
    return language.pick(u"Scanner Confluence", u"Keselarasan Pengimbas", u"扫描器汇合确认", u"掃描器匯合確認");
}

QString confidence(const AppLocalizations &language)
{
    return language.pick(u"Confidence", u"Keyakinan", u"置信度", u"信心分數");
}

QString confidenceBreakdown(const AppLocalizations &language)
{
    return language.pick(u"Confidence Breakdown", u"Pecahan Keyakinan", u"置信度明细", u"信心分數明細");
}

QString breakdownAction(const AppLocalizations &language)
{
    return language.pick(u"Price/OI action", u"Tindakan Harga/OI", u"价格/OI 行为", u"價格/OI 行為");
}

// Differs from cvdConfirmation only in the English lower-case "confirmation"; the other three
// translations are identical, so a change of term belongs in both functions.
QString breakdownCvd(const AppLocalizations &language)
{
    return language.pick(u"CVD confirmation", u"Pengesahan CVD", u"CVD 确认", u"CVD 確認");
}

QString breakdownFunding(const AppLocalizations &language)
{
    return language.pick(u"Funding crowding", u"Kesesakan pendanaan", u"资金费率拥挤度", u"資金費率擁擠度");
}

// Equal spellings are still passed separately, because each of the four positions stands for its
// own language.
QString neutral(const AppLocalizations &language)
{
    return language.pick(u"Neutral", u"Neutral", u"中性", u"中性");
}

QString samples(const AppLocalizations &language)
{
    return language.pick(u"Samples", u"Sampel", u"样本", u"樣本");
}

QString winRate(const AppLocalizations &language)
{
    return language.pick(u"Win Rate", u"Kadar Menang", u"胜率", u"勝率");
}

QString averageReturn(const AppLocalizations &language)
{
    return language.pick(u"Average Return", u"Pulangan Purata", u"平均回报", u"平均回報");
}

QString favorable(const AppLocalizations &language)
{
    return language.pick(u"Favorable Movement", u"Pergerakan Memihak", u"有利波动", u"有利波動");
}

QString adverse(const AppLocalizations &language)
{
    return language.pick(u"Adverse Movement", u"Pergerakan Bertentangan", u"不利波动", u"不利波動");
}

QString after(const AppLocalizations &language)
{
    return language.pick(u"After", u"Selepas", u"之后", u"之後");
}

QString currentState(const AppLocalizations &language)
{
    return language.pick(u"Current state", u"Keadaan semasa", u"当前状态", u"目前狀態");
}

// Like usdtValue, this is a prefix whose closing colon, and space where there is one, belong to
// the text.
QString directionalEvent(const AppLocalizations &language)
{
    return language.pick(u"Directional event: ", u"Peristiwa berarah: ", u"方向性事件：", u"方向性事件：");
}

QString disclaimer(const AppLocalizations &language)
{
    return language.pick(u"Historical observations are informational and do not guarantee future results.", u"Pemerhatian sejarah adalah untuk maklumat sahaja dan tidak menjamin hasil masa depan.", u"历史观察仅供参考，不保证未来结果。", u"歷史觀察僅供參考，不保證未來結果。");
}

// For a neutral state with an earlier directional event to fall back on: it tells the reader that
// the figures below do not describe the present state. noticeNeutral is the wording for a neutral
// state without figures.
QString noticeRecent(const AppLocalizations &language)
{
    return language.pick(u"The current Price/OI state is neutral. The statistics below use the most recent directional event.", u"Keadaan Harga/OI semasa adalah neutral. Statistik di bawah menggunakan peristiwa berarah terkini.", u"当前价格/OI 状态为中性。以下统计使用最近一次方向性事件。", u"目前價格/OI 狀態為中性。以下統計使用最近一次方向性事件。");
}

QString noticeNeutral(const AppLocalizations &language)
{
    return language.pick(u"The current Price/OI state is neutral, so no directional outcome is calculated.", u"Keadaan Harga/OI semasa adalah neutral, jadi tiada hasil berarah dikira.", u"当前价格/OI 状态为中性，因此不计算方向性结果。", u"目前價格/OI 狀態為中性，因此不計算方向性結果。");
}

// Unlike the two neutral notices, this one is about an action that has no finished samples yet, so
// it speaks of missing history and not of the current state.
QString noticeInsufficient(const AppLocalizations &language)
{
    return language.pick(u"No completed historical samples are available for this action and timeframe yet.", u"Belum ada sampel sejarah lengkap untuk tindakan dan rangka masa ini.", u"此动作和周期暂时没有已完成的历史样本。", u"此動作和週期暫時沒有已完成的歷史樣本。");
}

// priceOiSummarySpec sets this as the empty text whether or not there are rows, so it must make
// sense without knowing which side is empty.
QString summaryEmpty(const AppLocalizations &language)
{
    return language.pick(u"No fresh directional candidates meet these ranking rules.", u"Tiada calon berarah segar yang memenuhi peraturan kedudukan ini.", u"没有符合这些排名规则的最新方向性候选项。", u"沒有符合這些排名規則的最新方向性候選項。");
}

// The number of days is put in after the pick, so each translation must contain %1. With days = 90
// the English reads "over the last 90 days". A translation lacking the marker would lose the
// number, and Qt would log a warning.
QString lookbackSentence(const AppLocalizations &language, qint64 days)
{
    const QString n = QString::number(days);
    return language.pick(u"How each Price/OI action played out on this coin and timeframe over the last %1 days. Read the sample size before the rates.",
                         u"Bagaimana setiap tindakan Harga/OI berlaku pada syiling dan rangka masa ini sepanjang %1 hari lalu. Baca saiz sampel sebelum kadarnya.",
                         u"每种价格/OI 行为在此代币和周期上过去 %1 天的后续表现。请先看样本量，再看比率。",
                         u"每種價格/OI 行為在此代幣和週期上過去 %1 天的後續表現。請先看樣本量，再看比率。")
        .arg(n);
}

// The sentence describes the ranking rules but does not apply them: priceOiSummarySpec appends
// entries in the order they arrive. If the rules change, all four translations have to change with
// them. Only the timeframe is filled in, so "5m" gives "Latest fresh closed 5m readings".
QString summaryExplanation(const AppLocalizations &language, const QString &timeframe)
{
    return language.pick(u"Latest fresh closed %1 readings across your symbols. Bullish ranks New Longs and Short Covering with positive scores; Bearish ranks New Shorts and Long Liquidation with negative scores. Strongest composite scores appear first.",
                         u"Bacaan %1 tertutup terkini merentas simbol anda. Bullish menyusun Long Baharu dan Penutupan Short dengan skor positif; Bearish menyusun Short Baharu dan Likuidasi Long dengan skor negatif. Skor komposit terkuat dipaparkan dahulu.",
                         u"您所有标的最新收盘的 %1 读数。看涨排名列出得分为正的新增多头和空头回补；看跌排名列出得分为负的新增空头和多头平仓。综合评分最强的排在前面。",
                         u"您所有標的最新收盤的 %1 讀數。看漲排名列出得分為正的新增多頭和空頭回補；看跌排名列出得分為負的新增空頭和多頭平倉。綜合評分最強的排在前面。")
        .arg(timeframe);
}

QString recoveryBacklogLine(const AppLocalizations &language, qint64 unexamined, qint64 pending)
{
    // Each arg call replaces the lowest-numbered marker left, so the order of the calls must match
    // the numbering. With unexamined = 12 and pending = 3, the first call fills %1 with 12 and the
    // second fills %2 with 3, giving "12 windows to check, 3 gaps to retry".
    return language.pick(u"Historical recovery: %1 windows to check, %2 gaps to retry. Latest readings are collected separately.",
                         u"Pemulihan sejarah: %1 tetingkap untuk disemak, %2 jurang untuk dicuba semula. Bacaan terkini dikumpul secara berasingan.",
                         u"历史补录：%1 个窗口待检查，%2 个缺口待重试。最新读数另行采集。",
                         u"歷史補錄：%1 個窗口待檢查，%2 個缺口待重試。最新讀數另行採集。")
        .arg(unexamined)
        .arg(pending);
}

// The times are inserted exactly as given, so the caller shortens or localises them first. The 30
// days are written into the sentence and not passed in, so another retention period means editing
// every translation.
QString recoveryExpiredLine(const AppLocalizations &language, qint64 candles, const QString &from, const QString &to)
{
    // Markers go by number, not by place: the Chinese texts start with %2 and %3 and name the
    // count %1 later, yet the same calls serve all four. The count must go in first, leaving %2
    // and %3 for the pair. Passing from and to in one call fills both at once, so a percent sign
    // inside from could not be taken for a marker.
    return language.pick(u"No OI for %1 candles from %2 to %3: Binance keeps 30 days, so they cannot be recovered.",
                         u"Tiada OI untuk %1 kandil dari %2 hingga %3: Binance menyimpan 30 hari, jadi ia tidak dapat dipulihkan.",
                         u"%2 至 %3 的 %1 根K线没有持仓量数据：Binance 只保留 30 天，因此无法恢复。",
                         u"%2 至 %3 的 %1 根K線沒有持倉量資料：Binance 只保留 30 天，因此無法恢復。")
        .arg(candles)
        .arg(from, to);
}

// Extends the wording of recoveryBacklogLine with a third count, and speaks of exchange retention
// without giving its length. Zero counts are written out too: 4, 0 and 2 give "4 windows to check,
// 0 gaps to retry, 2 gaps beyond exchange retention". The first and last phrases match the shorter
// line, so edits should keep the two in step.
QString recoveryStatusText(const AppLocalizations &language, qint64 unexamined, qint64 pending, qint64 expired)
{
    return language.pick(u"Historical recovery: %1 windows to check, %2 gaps to retry, %3 gaps beyond exchange retention. Latest readings are collected separately.",
                         u"Pemulihan sejarah: %1 tetingkap untuk disemak, %2 jurang untuk dicuba semula, %3 jurang melebihi tempoh simpanan bursa. Bacaan terkini dikumpul secara berasingan.",
                         u"历史补录：%1 个窗口待检查，%2 个缺口待重试，%3 个缺口超出交易所保留期。最新读数另行采集。",
                         u"歷史補錄：%1 個窗口待檢查，%2 個缺口待重試，%3 個缺口超出交易所保留期。最新讀數另行採集。")
        .arg(unexamined)
        .arg(pending)
        .arg(expired);
}

} // namespace vantorel::priceOiTexts
