/*
 * Supplies the panel's wording in English, Malay, Simplified Chinese and Traditional Chinese. Each
 * function hands its four texts to pick, which asks the current AppLocalizations to choose one.
 * Nothing is cached here, so a call made after a language change answers in the new language,
 * while a widget that keeps a string must ask again, as IntelligenceHeader::retranslate does.
 */
#include "panels/scanner/intelligence/intelligence_texts.h"

#include "l10n/app_localizations.h"

namespace vantorel::intelligenceText {
namespace {
// The order is English, Malay, Simplified, Traditional. All four parameters have the same type, so
// swapped texts would compile and show up under the wrong language.
QString pick(QStringView en, QStringView ms, QStringView zh, QStringView zhHant)
{
    // The localizations are looked up at each call and not held, which is what lets the language
    // change while the program runs.
    return AppLocalizations::current().pick(en, ms, zh, zhHant);
}
} // namespace

// Serves both as the header's title and as the panel title given to the guide button.
QString title() { return pick(u"Scanner Intelligence", u"Kecerdasan Pengimbas", u"扫描智能分析", u"掃描智能分析"); }
QString subtitle()
{
    // The header clamps this to one line on a compact layout and two otherwise, so the start of
    // the sentence has to carry the meaning.
    return pick(u"Explore market rotation, signal progression and indicator evidence from scanner history.",
                u"Terokai putaran pasaran, perkembangan isyarat dan bukti penunjuk daripada sejarah pengimbas.",
                u"从扫描历史中探索市场轮动、信号演进与指标证据。", u"從掃描歷史中探索市場輪動、訊號演進與指標證據。");
}
// This and refresh are passed to PanelIconButton as function pointers, so they have to keep taking
// no arguments and returning a QString.
QString openFullScreen() { return pick(u"Open full screen", u"Buka skrin penuh", u"全屏打开", u"以全螢幕開啟"); }
QString refresh() { return pick(u"Refresh", u"Segar Semula", u"刷新", u"重新整理"); }

// The view names are wording only: IntelligenceViewBody matches an answer to its view by
// intelligenceViewName, so a change of these texts does not touch that test.
QString summaryTab() { return pick(u"Summary", u"Ringkasan", u"汇总", u"摘要"); }
QString rotationTab() { return pick(u"Rotation Map", u"Peta Putaran", u"轮动地图", u"輪動地圖"); }
QString funnelTab() { return pick(u"Opportunity Funnel", u"Corong Peluang", u"机会漏斗", u"機會漏斗"); }
// summaryExplanation quotes this name in each language, as it does the name from confluenceTab; a
// change here has to be made there too.
QString replayTab() { return pick(u"Signal Replay", u"Ulangan Isyarat", u"信号回放", u"訊號回放"); }
QString confluenceTab()
{
    return pick(u"Scanner Confluence", u"Keselarasan Pengimbas", u"扫描器汇合确认", u"掃描器匯合確認");
}
QString outcomesTab() { return pick(u"Outcomes", u"Hasil", u"结果分析", u"結果分析"); }
QString lifecycleTab()
{
    return pick(u"Breakout Lifecycle", u"Kitar Hayat Penembusan", u"突破生命周期", u"突破生命週期");
}

QString buildingNotice()
{
    // Takes the place of the view while the answer's status is "building". It is shown as plain
    // text, so markup in it would appear literally.
    return pick(u"Scanner history is being prepared. Data will appear shortly.",
                u"Sejarah pengimbas sedang disediakan. Data akan dipaparkan sebentar lagi.",
                u"正在准备扫描历史数据，数据将很快显示。", u"正在準備掃描歷史資料，資料將很快顯示。");
}
QString emptySide()
{
    return pick(u"No symbol on this side in the selected window.",
                u"Tiada simbol di pihak ini dalam tetingkap yang dipilih.", u"所选时间窗内此方向没有币种。",
                u"所選時間窗內此方向沒有幣種。");
}
// A prefix for the text that follows it: English and Malay end in a space, while the Chinese texts
// end in a full-width colon, which brings its own spacing.
QString nowBadge() { return pick(u"Now: ", u"Kini: ", u"当前：", u"目前："); }
QString latestObservation() { return pick(u"Latest observation", u"Pemerhatian terkini", u"最新观测", u"最新觀測"); }
QString confidence() { return pick(u"Confidence", u"Keyakinan", u"置信度", u"信心分數"); }
// Stability and Direction changes are explained by name in summaryExplanation, so the names must
// match there.
QString stability() { return pick(u"Stability", u"Kestabilan", u"稳定度", u"穩定度"); }
QString directionChanges() { return pick(u"Direction changes", u"Perubahan arah", u"方向变化", u"方向變化"); }
QString scannerEvents() { return pick(u"Scanner events", u"Peristiwa pengimbas", u"扫描器事件", u"掃描器事件"); }
QString earlyWarnings() { return pick(u"Early warnings", u"Amaran awal", u"早期预警", u"早期預警"); }
QString breakouts() { return pick(u"Breakouts", u"Penembusan", u"突破信号", u"突破訊號"); }
QString confirmed() { return pick(u"Confirmed", u"Disahkan", u"已确认", u"已確認"); }
QString failed() { return pick(u"Failed", u"Gagal", u"失败", u"失敗"); }
QString summaryExplanation()
{
    // Neighbouring literals are joined into one string per language, so the commas mark where a
    // language ends. A piece that breaks between words needs its trailing space in English and
    // Malay; the Chinese pieces run on without one. The text quotes the words of filterAndSort,
    // opportunity, stability, directionChanges, replayTab, confluenceTab and nowBadge.
    return pick(
        u"One row per symbol from the scanner's readings on the selected timeframe and window. Top Bullish and Top "
        u"Bearish follow the sort in Filter and sort (Opportunity: most confirmed breakouts first). Stability is how "
        u"steadily the scanner kept one direction; Direction changes counts its flips. These are scanner labels, not "
        u"price outcomes. Tap a row to open it in Signal Replay. A \"Now:\" badge means the latest reading has already "
        u"turned to the other side (as in Scanner Confluence).",
        u"Satu baris bagi setiap simbol daripada bacaan pengimbas pada rangka masa dan tetingkap yang dipilih. Menaik "
        u"Teratas dan Menurun Teratas mengikut susunan dalam Tapis dan susun (Peluang: paling banyak penembusan "
        u"disahkan dahulu). Kestabilan ialah sejauh mana pengimbas mengekalkan satu arah; Perubahan arah mengira "
        u"pertukarannya. Ini label pengimbas, bukan hasil harga. Ketik baris untuk membukanya dalam Ulangan Isyarat. "
        u"Lencana \"Kini:\" bermaksud bacaan terkini telah bertukar ke arah bertentangan (seperti dalam Keselarasan "
        u"Pengimbas).",
        u"每个币种一行，取自所选周期和时间窗内的扫描器读数。看涨排名和看跌排名按“筛选和排序”中的排序（机会：已确认突破最多者"
        u"优先）。稳定度表示扫描器保持单一方向的程度；方向变化统计其翻转次数。这些是扫描器标签，不是价格结果。点击一行可在信号"
        u"回放中打开。“当前：”标记表示最新读数已转向相反方向（与“扫描器汇合确认”一致）。",
        u"每個幣種一列，取自所選週期和時間窗內的掃描器讀數。看漲排名和看跌排名按「篩選和排序」中的排序（機會：已確認突破最多者"
        u"優先）。穩定度表示掃描器保持單一方向的程度；方向變化統計其翻轉次數。這些是掃描器標籤，不是價格結果。點擊一列可在訊號"
        u"回放中開啟。「目前：」標記表示最新讀數已轉向相反方向（與「掃描器匯合確認」一致）。");
}

QString dataAge() { return pick(u"Data age", u"Usia data", u"数据时效", u"資料時效"); }
QString updateFailed()
{
    // Says both that the update failed and that the data on screen is older, so the reader does
    // not take it for a fresh answer.
    return pick(u"Update failed — showing last successful data",
                u"Kemas kini gagal — memaparkan data terakhir yang berjaya", u"更新失败 — 正在显示上次成功数据",
                u"更新失敗 — 正在顯示上次成功資料");
}
QString retry() { return pick(u"Retry", u"Cuba lagi", u"重试", u"重試"); }

// Quoted in summaryExplanation as the place where the sort is chosen.
QString filterAndSort() { return pick(u"Filter and sort", u"Tapis dan susun", u"筛选和排序", u"篩選和排序"); }
QString all() { return pick(u"All", u"Semua", u"全部", u"全部"); }
QString symbol() { return pick(u"Symbol", u"Simbol", u"交易标的", u"交易標的"); }
QString timeframe() { return pick(u"Timeframe", u"Rangka masa", u"时间周期", u"時間週期"); }
QString timeWindow() { return pick(u"Time window", u"Tempoh masa", u"时间窗口", u"時間窗口"); }
QString scannerFilters() { return pick(u"Scanner filters", u"Penapis pengimbas", u"扫描筛选器", u"掃描篩選器"); }
QString direction() { return pick(u"Direction", u"Arah", u"方向", u"方向"); }
QString event() { return pick(u"Event", u"Peristiwa", u"事件", u"事件"); }
QString minimumConfidence() { return pick(u"Minimum confidence", u"Keyakinan minimum", u"最低置信度", u"最低置信度"); }
// Contains the view's name as summaryTab words it, so the two should change together.
QString sortSummary() { return pick(u"Sort Summary", u"Susun Ringkasan", u"汇总排序", u"摘要排序"); }
QString leaderboardSize() { return pick(u"Leaderboard size", u"Saiz papan kedudukan", u"排行榜数量", u"排行榜數量"); }
QString clearFilters() { return pick(u"Clear filters", u"Kosongkan penapis", u"清除筛选", u"清除篩選"); }
QString cancel() { return pick(u"Cancel", u"Batal", u"取消", u"取消"); }
QString apply() { return pick(u"Apply", u"Guna", u"应用", u"套用"); }
QString opportunity() { return pick(u"Opportunity", u"Peluang", u"机会", u"機會"); }
QString topCount(int count)
{
    // QString::number ignores the locale: 1000 gives "1000", without a group separator.
    const QString n = QString::number(count);
    // The number stands between two picked parts because Malay puts its word after it: 10 gives
    // "Top 10", "10 teratas" and "前 10".
    return pick(u"Top ", u"", u"前 ", u"前 ") + n + pick(u"", u" teratas", u"", u"");
}

QString bullish() { return pick(u"Bullish", u"Menaik", u"看涨", u"看漲"); }
QString bearish() { return pick(u"Bearish", u"Menurun", u"看跌", u"看跌"); }
QString neutral() { return pick(u"Neutral", u"Neutral", u"中性", u"中性"); }
QString price() { return pick(u"Price", u"Harga", u"价格", u"價格"); }
QString support() { return pick(u"Support", u"Sokongan", u"支撑", u"支撐"); }
QString resistance() { return pick(u"Resistance", u"Rintangan", u"阻力", u"阻力"); }
// The singular, for the legend, beside the plural earlyWarnings of the Summary; only the English
// differs.
QString earlyWarning() { return pick(u"Early warning", u"Amaran awal", u"早期预警", u"早期預警"); }
QString breakoutWatch()
{
    return pick(u"Breakout watch", u"Pemerhatian penembusan", u"突破观察", u"突破觀察");
}
QString breakoutOrBreakdown()
{
    // Malay uses one word for a break in either direction, so it adds "menaik" and "menurun" to
    // tell up from down.
    return pick(u"Breakout / breakdown", u"Penembusan menaik / menurun", u"突破 / 跌破", u"突破 / 跌破");
}
QString confirmedBreakout()
{
    // The full phrase for a legend, which has no heading to explain it; confirmed and failed are
    // the short labels for the Summary.
    return pick(u"Confirmed breakout", u"Penembusan disahkan", u"突破已确认", u"突破已確認");
}
QString failedBreakout() { return pick(u"Failed breakout", u"Penembusan gagal", u"突破失败", u"突破失敗"); }
QString tradeEntry() { return pick(u"Trade entry", u"Kemasukan dagangan", u"交易入场", u"交易進場"); }

} // namespace vantorel::intelligenceText
