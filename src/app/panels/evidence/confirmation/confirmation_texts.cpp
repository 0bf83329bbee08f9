/*
 * Supplies the panel's wording in English, Malay, Simplified Chinese and Traditional Chinese. The
 * label functions hand their four versions to one helper, which asks the current AppLocalizations
 * for the one to use. Nothing is kept between calls, so text already set on a widget changes only
 * when the caller fetches it again. Functions that take a code or a number reuse the plain labels
 * where the words are the same.
 */
#include "panels/evidence/confirmation/confirmation_texts.h"

#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel::confirmationText {
namespace {
// The four parameters have the same type, so versions given in the wrong order still compile and
// show the wrong language. Keep to English, Malay, Simplified, Traditional.
QString pick(QStringView en, QStringView ms, QStringView zh, QStringView zhHant)
{
    return AppLocalizations::current().pick(en, ms, zh, zhHant);
}
} // namespace

QString title() { return pick(u"Market Confirmation Insights", u"Wawasan Pengesahan Pasaran", u"市场确认洞察", u"市場確認洞察"); }
QString description()
{
    return pick(u"Monitor symbols where independent momentum, trend, participation and structure evidence agree.",
                u"Pantau simbol yang bukti momentum, trend, penyertaan dan struktur bebasnya bersetuju.",
                u"关注动量、趋势、参与度和结构等独立证据一致的交易标的。",
                u"關注動能、趨勢、參與度和結構等獨立證據一致的交易標的。");
}
QString openFullScreen() { return pick(u"Open full screen", u"Buka skrin penuh", u"全屏打开", u"以全螢幕開啟"); }
QString refresh() { return pick(u"Refresh", u"Segar Semula", u"刷新", u"重新整理"); }
QString retry() { return pick(u"Retry", u"Cuba lagi", u"重试", u"重試"); }
QString decisionSupportNote()
{
    return pick(u"Decision-support evidence only. Confirm structure, invalidation and risk independently.",
                u"Bukti sokongan keputusan sahaja. Sahkan struktur, titik pembatalan dan risiko secara berasingan.",
                u"仅作决策辅助证据。请另行确认结构、失效位和风险。",
                u"僅作決策輔助證據。請另行確認結構、失效位和風險。");
}

// The panel shows this whenever its visible row order is empty, whether the filters removed the
// rows or there were none to begin with.
QString emptyList()
{
    return pick(u"No market confirmations match these filters yet.",
                u"Belum ada pengesahan pasaran yang sepadan dengan penapis ini.",
                u"暂时没有符合筛选条件的市场确认。", u"暫時沒有符合篩選條件的市場確認。");
}
// The two Chinese versions differ in words, not just in script: a row is 行 in the first and 列 in
// the second. An edit to one cannot simply be converted into the other.
QString failedRow() { return pick(u"This row could not be displayed", u"Baris ini tidak dapat dipaparkan", u"无法显示此行", u"無法顯示此列"); }
QString priceChip() { return pick(u"Price", u"Harga", u"价格", u"價格"); }
QString confirmationsChip() { return pick(u"Confirmations", u"Pengesahan", u"确认项", u"確認項"); }
QString opposingChip() { return pick(u"Opposing signals", u"Isyarat bertentangan", u"反向信号", u"反向訊號"); }
QString higherTimeframesChip() { return pick(u"Higher timeframes", u"Rangka masa lebih tinggi", u"较高时间周期", u"較高時間週期"); }
// Joined by plain concatenation, so a percent sign or place marker inside the label or value is
// shown as it stands.
QString chipText(const QString &label, const QString &value) { return label + u": "_s + value; }

// Codes are compared exactly, so a lower-case "watch" falls through to the last line just as an
// unknown code does. A new status needs its own branch, or it will read like the choice that means
// no filter.
QString statusLabel(const QString &code)
{
    // The same four words are written out again in confirmed(), which the legend uses; change both
    // together.
    if (code == u"CONFIRMED")
        return pick(u"Confirmed", u"Disahkan", u"已确认", u"已確認");
    if (code == u"DEVELOPING")
        return pick(u"Developing", u"Sedang terbentuk", u"形成中", u"形成中");
    if (code == u"WATCH")
        return pick(u"Watch", u"Pantau", u"观察", u"觀察");
    if (code == u"CONFLICTED")
        return pick(u"Conflicted", u"Bercanggah", u"有冲突", u"有衝突");
    // Shares its word with the mixed direction, so rewording mixed() changes this status too.
    if (code == u"MIXED")
        return mixed();
    if (code == u"STALE")
        return pick(u"Stale", u"Lapuk", u"已过时", u"已過時");
    return all();
}

// An empty code also ends at the last line, so a row without a direction is worded like a mixed
// one.
QString directionText(const QString &code)
{
    if (code == u"BULLISH")
        return bullish();
    if (code == u"BEARISH")
        return bearish();
    return mixed();
}

QString confluenceScore() { return pick(u"Confluence score", u"Skor keselarasan", u"共振评分", u"共振評分"); }
// Deliberately the same text as the chip, so the summary metric and the candidate chip cannot
// drift apart.
QString confirmations() { return confirmationsChip(); }
// The short form for a summary metric; opposingChip() has the longer wording.
QString opposing() { return pick(u"Opposing", u"Bertentangan", u"反向", u"反向"); }
QString timeframes() { return pick(u"Timeframes", u"Rangka masa", u"周期", u"週期"); }
QString bullish() { return pick(u"Bullish", u"Menaik", u"看涨", u"看漲"); }
QString bearish() { return pick(u"Bearish", u"Menurun", u"看跌", u"看跌"); }
QString mixed() { return pick(u"Mixed", u"Bercampur", u"混合", u"混合"); }
QString confirmed() { return pick(u"Confirmed", u"Disahkan", u"已确认", u"已確認"); }

// Puts the ranking rules of rankConfirmationSummary into words: the order of rows, the dominant
// side and the full tie. If those rules change, all four versions must follow. The text also
// quotes the labels from timeframes() and opposing(), so renaming either one means editing it
// here.
QString summaryAbout(int minConfirmations)
{
    const QString n = QString::number(minConfirmations);
    // Adjacent literals are joined as they are, so the English and Malay pieces need their
    // trailing blanks, while the Chinese ones take none. Each version must keep its %1, which is
    // filled after the language is picked: a minimum of 3 reads "3+ confirmations".
    return pick(u"One row per symbol from fresh Confirmed, Developing and Watch readings at %1+ confirmations. Each row "
                u"shows the symbol's strongest timeframe; Confirmed rows come first, then the highest confluence score. "
                u"Timeframes lists every timeframe on this side; Opposing counts fresh timeframes pointing the other "
                u"way. Tap a row to open its candidates. Each symbol is listed on its dominant side only (more "
                u"timeframes, then more Confirmed ones; a full tie lists it on both).",
                u"Satu baris bagi setiap simbol daripada bacaan segar Disahkan, Sedang terbentuk dan Pantau pada %1+ "
                u"pengesahan. Setiap baris menunjukkan rangka masa terkuat simbol itu; baris Disahkan didahulukan, "
                u"kemudian skor keselarasan tertinggi. Rangka masa menyenaraikan setiap rangka masa di pihak ini; "
                u"Bertentangan mengira rangka masa segar yang menghala ke arah lain. Ketik baris untuk membuka "
                u"calonnya. Setiap simbol disenaraikan di pihak dominannya sahaja (lebih banyak rangka masa, kemudian "
                u"lebih banyak yang Disahkan; seri penuh menyenaraikannya di kedua-dua pihak).",
                u"每个交易标的一行，取自确认项达到 %1+ 的最新“已确认”“形成中”和“观察”读数。每行显示该标的最强的周期；"
                u"已确认的行排在前面，其次按共振评分由高到低。“周期”列出此方向上的所有周期；“反向”统计指向另一方向的最新周期数。"
                u"点按一行可打开其候选。每个标的只列在其占优的一方（周期更多者优先，其次已确认更多者；完全持平则两边都列出）。",
                u"每個交易標的一列，取自確認項達到 %1+ 的最新「已確認」「形成中」和「觀察」讀數。每列顯示該標的最強的週期；"
                u"已確認的列排在前面，其次按共振評分由高到低。「週期」列出此方向上的所有週期；「反向」統計指向另一方向的最新週期數。"
                u"點按一列可開啟其候選。每個標的只列在其佔優的一方（週期較多者優先，其次已確認較多者；完全持平則兩邊都列出）。")
        .arg(n);
}
QString summaryEmpty()
{
    return pick(u"No fresh readings on this side at the current minimum confirmations.",
                u"Tiada bacaan segar di pihak ini pada pengesahan minimum semasa.",
                u"在当前最低确认数下，此方向暂无最新读数。", u"在目前最低確認數下，此方向暫無最新讀數。");
}

// Chinese uses different words for this view in its two versions, 汇总 and 摘要, and sortSummary()
// repeats the same pair.
QString summaryView() { return pick(u"Summary", u"Ringkasan", u"汇总", u"摘要"); }
QString candidatesView() { return pick(u"Candidates", u"Calon", u"候选", u"候選"); }
// Serves as a filter choice, as the fallback of statusLabel() and as the label for a minimum of 0,
// so its wording has to suit all three.
QString all() { return pick(u"All", u"Semua", u"全部", u"全部"); }
QString direction() { return pick(u"Direction", u"Arah", u"方向", u"方向"); }
QString status() { return pick(u"Status", u"Status", u"状态", u"狀態"); }
QString filterAndSort() { return pick(u"Filter and sort", u"Tapis dan susun", u"筛选和排序", u"篩選和排序"); }
QString symbol() { return pick(u"Symbol", u"Simbol", u"交易标的", u"交易標的"); }
QString minimumConfirmations() { return pick(u"Minimum confirmations", u"Pengesahan minimum", u"最低确认数", u"最低確認數"); }
QString sortSummary() { return pick(u"Sort Summary", u"Susun Ringkasan", u"汇总排序", u"摘要排序"); }
QString strongest() { return pick(u"Strongest", u"Terkuat", u"最强", u"最強"); }
QString newest() { return pick(u"Newest", u"Terbaharu", u"最新", u"最新"); }
QString clearFilters() { return pick(u"Clear filters", u"Kosongkan penapis", u"清除筛选", u"清除篩選"); }
QString cancel() { return pick(u"Cancel", u"Batal", u"取消", u"取消"); }
QString apply() { return pick(u"Apply", u"Guna", u"应用", u"套用"); }
// The number and plus sign need no translation; only the 0 case varies with the language.
QString minimumLabel(int minimum) { return minimum == 0 ? all() : QString::number(minimum) + u'+'; }

} // namespace vantorel::confirmationText
