/*
 * Chooses the panel's words in the current language: short codes go in, display text comes out,
 * and pick takes the variants in the fixed order English, Malay, Simplified Chinese, Traditional
 * Chinese. The label functions compare codes exactly and end in a fallback, so an unexpected code
 * still gives text.
 */
#include "panels/evidence/sources/source_agreement_texts.h"

#include "l10n/app_localizations.h"

namespace vantorel::sourceText {

// Matching is case-sensitive, so "long" gives the No data words, just as an unknown code does.
QString directionLabel(const AppLocalizations &l, const QString &code)
{
    if (code == u"LONG")
        return l.pick(u"Bullish", u"Menaik", u"看涨", u"看漲");
    if (code == u"SHORT")
        return l.pick(u"Bearish", u"Menurun", u"看跌", u"看跌");
    if (code == u"NEUTRAL")
        return l.pick(u"Neutral", u"Neutral", u"中性", u"中性");
    return l.pick(u"No data", u"Tiada data", u"无数据", u"無資料");
}

QString sourceKeyLabel(const AppLocalizations &l, const QString &key)
{
    if (key == u"trend_states")
        return l.pick(u"Trend engine", u"Enjin aliran", u"趋势引擎", u"趨勢引擎");
    if (key == u"scanner_signals")
        return l.pick(u"Scanner", u"Pengimbas", u"扫描器", u"掃描器");
    if (key == u"macd_states")
        return l.pick(u"MACD confirmed", u"MACD disahkan", u"MACD 已确认", u"MACD 已確認");
    if (key == u"reversal_states")
        return l.pick(u"Reversal", u"Pembalikan", u"反转", u"反轉");
    // A key without a translation stays visible as its raw code instead of being mistaken for a
    // known source.
    return key;
}

// Only SPLIT is special to a consensus; LONG, SHORT and NEUTRAL share the wording of a single
// direction, and anything else ends as No data through directionLabel.
QString consensusLabel(const AppLocalizations &l, const QString &code)
{
    if (code == u"SPLIT")
        return l.pick(u"Split", u"Berbelah", u"对立", u"對立");
    return directionLabel(l, code);
}

QString sortLabel(const AppLocalizations &l, const QString &code)
{
    if (code == u"agreement")
        return l.pick(u"Best agreement", u"Persetujuan terbaik", u"一致性最佳", u"一致性最佳");
    if (code == u"symbol")
        return l.pick(u"Symbol", u"Simbol", u"币种", u"幣種");
    // Takes in "conflicts", the default sort of SourceAgreementFields, along with unknown codes.
    return l.pick(u"Conflicts first", u"Percanggahan dahulu", u"分歧优先", u"分歧優先");
}

QString title(const AppLocalizations &l) { return l.pick(u"Source Agreement", u"Persetujuan Sumber", u"来源一致性", u"來源一致性"); }
QString description(const AppLocalizations &l)
{
    return l.pick(u"What each evidence source says about a coin, side by side",
                  u"Apa kata setiap sumber bukti tentang sesuatu syiling, sebelah-menyebelah",
                  u"并排查看每个证据来源对币种的判断", u"並排檢視每個證據來源對幣種的判斷");
}
QString openFullScreen(const AppLocalizations &l) { return l.pick(u"Open full screen", u"Buka skrin penuh", u"全屏打开", u"以全螢幕開啟"); }
QString refresh(const AppLocalizations &l) { return l.pick(u"Refresh", u"Segar Semula", u"刷新", u"重新整理"); }
QString retry(const AppLocalizations &l) { return l.pick(u"Retry", u"Cuba lagi", u"重试", u"重試"); }
QString emptyList(const AppLocalizations &l)
{
    return l.pick(u"No source evidence in this window", u"Tiada bukti sumber dalam tetingkap ini",
                  u"此时间窗口内没有来源证据", u"此時間視窗內沒有來源證據");
}
QString controlsTitle(const AppLocalizations &l) { return l.pick(u"Filter and sort", u"Tapis dan susun", u"筛选和排序", u"篩選和排序"); }
// Shares its English and Malay words with the symbol entry of sortLabel, but the Chinese words
// differ, so one cannot stand in for the other.
QString coinSelector(const AppLocalizations &l) { return l.pick(u"Symbol", u"Simbol", u"交易标的", u"交易標的"); }
QString everyCoin(const AppLocalizations &l) { return l.pick(u"All", u"Semua", u"全部", u"全部"); }
QString windowSelector(const AppLocalizations &l) { return l.pick(u"Time window", u"Tempoh masa", u"时间窗口", u"時間窗口"); }
QString sortSelector(const AppLocalizations &l) { return l.pick(u"Sort Summary", u"Susun Ringkasan", u"汇总排序", u"摘要排序"); }
QString legendConflicts(const AppLocalizations &l) { return l.pick(u"Conflicts", u"Percanggahan", u"分歧", u"分歧"); }
QString legendAligned(const AppLocalizations &l) { return l.pick(u"Aligned", u"Sejajar", u"一致", u"一致"); }
QString legendQuiet(const AppLocalizations &l) { return l.pick(u"Quiet", u"Senyap", u"无信号", u"無訊號"); }
QString trendLanes(const AppLocalizations &l) { return l.pick(u"Trend lanes", u"Lorong trend", u"趋势分轨", u"趨勢分軌"); }

// The fragments from here on carry their own spaces and separator, to be joined round numbers: "3"
// and "1" give "3 bullish · 1 bearish". Trimming them would run words and digits together.
QString afterLong(const AppLocalizations &l) { return l.pick(u" bullish · ", u" menaik · ", u" 看涨 · ", u" 看漲 · "); }
QString afterShort(const AppLocalizations &l) { return l.pick(u" bearish", u" menurun", u" 看跌", u" 看跌"); }
// The two numbers do not keep their places across languages: English reads "3 of 4 agree", while
// the Chinese words need the total first, "4 项中 3 项一致".
QString agreementFirst(const AppLocalizations &l) { return l.pick(u" of ", u" daripada ", u" 项中 ", u" 項中 "); }
QString agreementLast(const AppLocalizations &l) { return l.pick(u" agree", u" bersetuju", u" 项一致", u" 項一致"); }
QString afterAgainst(const AppLocalizations &l) { return l.pick(u" against", u" bertentangan", u" 项相反", u" 項相反"); }

} // namespace vantorel::sourceText
