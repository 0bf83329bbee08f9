/*
 * Holds the fixed texts, in four languages, for the codes that the generic tables' columns can
 * carry. Each code family is one constexpr array, and the functions at the end hand the arrays to
 * the label functions, which build their lookups from them. A row is a code followed by its texts
 * in the order English, Malay, Simplified Chinese, Traditional Chinese; a text shared by several
 * codes is a named constant. Codes must be written in the form their lookup produces, upper case
 * with "_" except for the lifecycle stages, or the row is not found.
 */
#include "l10n/column_value_catalogue.h"

#include "l10n/common_words.h"

namespace vantorel {
namespace {
using namespace words;

// Bullish and bearish codes have no rows here because signalDirectionLabel answers them before it
// consults this table. A row whose code contains "BULLISH" or "BEARISH" would therefore have no
// effect.
constexpr CatalogueEntry kSignalDirections[] = {
    {u"LONG", kLong},
    {u"SHORT", kShort},
    {u"UP", kUp},
    {u"DOWN", kDown},
    {u"NEUTRAL", kNeutral},
    {u"MIXED", {u"Mixed", u"Bercampur", u"混合", u"混合"}},
    {u"CONFLICT", kConflict},
    {u"NONE", kNone},
};

// A regime without a row gets no label from marketRegimeLabel, and localizeColumnValue then shows
// the fallback text.
constexpr CatalogueEntry kMarketRegimes[] = {
    {u"TRENDING", {u"Trending", u"Bertrend", u"趋势行情", u"趨勢行情"}},
    {u"RANGING", {u"Ranging", u"Berjulat", u"震荡行情", u"震盪行情"}},
    {u"HIGH_VOLATILITY", {u"High volatility", u"Volatiliti tinggi", u"高波动", u"高波動"}},
};

// One constant for two codes, LIVE_SIGNAL and LIVE_LIVE_SIGNAL, so that both spellings read the
// same in each language.
constexpr LocalizedText kLiveSignal{u"Live signal", u"Isyarat langsung", u"实时信号", u"即時信號"};
// Shared by LIVE_MTF_CONV and MULTI_TIMEFRAME_MACD; a change of wording here reaches both.
constexpr LocalizedText kMultiTimeframe{u"Multi-timeframe convergence", u"Penumpuan pelbagai rangka masa",
                                        u"多周期共振", u"多週期共振"};

// Several codes are aliases of one text, such as DIV and DIVERGENCE. BREAKOUT, CONFIRMED and
// FAILED also occur in kStatuses, and the two tables are kept apart because the meaning depends on
// the column: CONFIRMED reads "Confirmed breakout" as an entry type, but takes the general word
// for confirmed as a status.
constexpr CatalogueEntry kEntryTypes[] = {
    {u"MULTI", {u"Multi-signal", u"Pelbagai isyarat", u"多信号", u"多信號"}},
    {u"DIV", kDivergence},
    {u"DIVERGENCE", kDivergence},
    {u"REVERSAL", kReversal},
    {u"TD9", {u"TD9", u"TD9", u"TD9", u"TD9"}},
    {u"TD13", {u"TD13", u"TD13", u"TD13", u"TD13"}},
    {u"LIVE_REVERSAL", {u"Live reversal", u"Pembalikan langsung", u"实时反转", u"即時反轉"}},
    {u"LIVE_VOLUME_SURGE", {u"Volume surge", u"Lonjakan volum", u"成交量激增", u"成交量激增"}},
    {u"LIVE_PRE_BREAKOUT", {u"Pre-breakout", u"Pra-penembusan", u"突破前夕", u"突破前夕"}},
    {u"LIVE_SIGNAL", kLiveSignal},
    {u"LIVE_LIVE_SIGNAL", kLiveSignal},
    {u"LIVE_MACD_EARLY", {u"Early MACD", u"MACD awal", u"早期 MACD", u"早期 MACD"}},
    {u"MANUAL", {u"Manual entry", u"Kemasukan manual", u"手动入场", u"手動進場"}},
    {u"LIVE_MTF_CONV", kMultiTimeframe},
    {u"MULTI_TIMEFRAME_MACD", kMultiTimeframe},
    // The scanner's event kinds, as its outcome analytics name them.
    {u"EARLY_WARNING", {u"Early warning", u"Amaran awal", u"早期预警", u"早期預警"}},
    {u"BREAKOUT", {u"Breakout", u"Penembusan", u"突破", u"突破"}},
    {u"CONFIRMED", {u"Confirmed breakout", u"Penembusan disahkan", u"已确认突破", u"已確認突破"}},
    {u"FAILED", {u"Failed breakout", u"Penembusan gagal", u"突破失败", u"突破失敗"}},
};

// The codes are matched whole, so each direction needs its own row: a price above resistance and
// one returned below it are separate reasons with separate texts.
constexpr CatalogueEntry kBreakoutReasons[] = {
    {u"PRICE_ABOVE_RESISTANCE",
     {u"Price above resistance", u"Harga di atas rintangan", u"价格高于阻力位", u"價格高於阻力位"}},
    {u"PRICE_BELOW_SUPPORT",
     {u"Price below support", u"Harga di bawah sokongan", u"价格低于支撑位", u"價格低於支撐位"}},
    {u"RETURNED_BELOW_RESISTANCE",
     {u"Returned below resistance", u"Kembali ke bawah rintangan", u"回落至阻力位下方", u"回落至阻力位下方"}},
    {u"RETURNED_ABOVE_SUPPORT",
     {u"Returned above support", u"Kembali ke atas sokongan", u"回升至支撑位上方", u"回升至支撐位上方"}},
    {u"KDJ_BBI_NEAR_RESISTANCE",
     {u"KDJ / BBI near resistance", u"KDJ / BBI hampir dengan rintangan", u"KDJ / BBI 接近阻力位",
      u"KDJ / BBI 接近阻力位"}},
    {u"KDJ_BBI_NEAR_SUPPORT",
     {u"KDJ / BBI near support", u"KDJ / BBI hampir dengan sokongan", u"KDJ / BBI 接近支撑位",
      u"KDJ / BBI 接近支撐位"}},
    {u"MULTI_TIMEFRAME_EXPANSION_CONFIRMED",
     {u"Multi-timeframe expansion confirmed", u"Pengembangan pelbagai rangka masa disahkan", u"多周期扩张已确认",
      u"多週期擴張已確認"}},
};

// The combined case is a code of its own and is not assembled from the other two rows. A value
// "volume and atr" reaches it as VOLUME_AND_ATR, since the column key form turns blanks into "_".
constexpr CatalogueEntry kExpansions[] = {
    {u"VOLUME_AND_ATR", {u"Volume and ATR", u"Volum dan ATR", u"成交量与 ATR", u"成交量與 ATR"}},
    {u"VOLUME", kVolume},
    {u"ATR", {u"ATR", u"ATR", u"ATR", u"ATR"}},
};

// Used by EXPIRED alone. STALE has its own row, which differs in English and Malay but has the
// same Chinese texts.
constexpr LocalizedText kExpiredOrStale{u"Expired", u"Tamat Tempoh", u"已过期", u"已過期"};
// Shared by MISSING and MISSING_SCANNER, so the reader sees no difference between the two codes.
constexpr LocalizedText kMissing{u"Missing", u"Tiada data", u"缺失", u"缺失"};

// Read by statusLabel for a "status" column and for columns ending in "_status", so one table
// serves the states of many kinds of record. FAILED and ERROR share one text on purpose of
// display: both read as failed. A code added to the data without a row here is shown as it was
// stored, trimmed.
constexpr CatalogueEntry kStatuses[] = {
    {u"ACTIVE", kActive},
    {u"INACTIVE", {u"In-Active", u"Tidak Aktif", u"未启用", u"未啟用"}},
    {u"OPEN", {u"Open", u"Terbuka", u"未平仓", u"未平倉"}},
    {u"CLOSED", {u"Closed", u"Ditutup", u"已平仓", u"已平倉"}},
    {u"PENDING", {u"Pending", u"Menunggu", u"待处理", u"待處理"}},
    {u"EXPIRED", kExpiredOrStale},
    {u"ENABLED", {u"Enabled", u"Didayakan", u"已启用", u"已啟用"}},
    {u"DISABLED", {u"Disabled", u"Dilumpuhkan", u"已停用", u"已停用"}},
    {u"SENT", {u"Sent", u"Dihantar", u"已发送", u"已傳送"}},
    {u"FAILED", kFailed},
    {u"ERROR", kFailed},
    {u"BLOCKED", {u"Blocked", u"Disekat", u"已拦截", u"已攔截"}},
    {u"SKIPPED", {u"Skipped", u"Dilangkau", u"已跳过", u"已略過"}},
    {u"COMPLETED", {u"Completed", u"Selesai", u"已完成", u"已完成"}},
    {u"ALIGNED", {u"Aligned", u"Sejajar", u"一致", u"一致"}},
    {u"WATCH", kWatch},
    {u"CONFLICT", kConflict},
    {u"NEUTRAL", kNeutral},
    {u"UNAVAILABLE", {u"Unavailable", u"Tiada data", u"不可用", u"無法使用"}},
    {u"EARLY", kEarly},
    {u"COMPLETE", {u"Complete", u"Lengkap", u"完整", u"完整"}},
    {u"ARMED", {u"Armed", u"Bersedia", u"已就绪", u"已就緒"}},
    {u"QUALIFIED", {u"Qualified", u"Layak", u"已达标", u"已達標"}},
    {u"INVALIDATED", {u"Invalidated", u"Dibatalkan", u"已失效", u"已失效"}},
    {u"CLAIMED", {u"Claimed", u"Dituntut", u"已认领", u"已認領"}},
    {u"OBSERVED", {u"Observed", u"Diperhatikan", u"已观察", u"已觀察"}},
    {u"BREAKOUT", {u"Breakout", u"Penembusan", u"突破", u"突破"}},
    {u"CONFIRMED", kConfirmed},
    {u"SCANNER_ONLY", {u"Scanner only", u"Pengimbas sahaja", u"仅扫描器", u"僅掃描器"}},
    {u"STALE", {u"Stale", u"Lapuk", u"已过期", u"已過期"}},
    {u"MISSING", kMissing},
    {u"MISSING_SCANNER", kMissing},
    {u"INCOMPLETE", {u"Incomplete", u"Tidak lengkap", u"不完整", u"不完整"}},
};

// From here to kMacdBearCross, each text belongs to two codes in kIndicatorTags, a short and a
// long spelling such as EMA_BULL_CROSS and EMA_BULLISH_CROSS. Naming the text once keeps the two
// from drifting apart.
constexpr LocalizedText kEmaBullCross{u"EMA Bullish Cross", u"Persilangan Menaik EMA", u"EMA 看涨交叉", u"EMA 看漲交叉"};
constexpr LocalizedText kEmaBearCross{u"EMA Bearish Cross", u"Persilangan Menurun EMA", u"EMA 看跌交叉", u"EMA 看跌交叉"};
constexpr LocalizedText kObvStrongAccum{u"OBV Strong Accumulation", u"Pengumpulan Kukuh OBV", u"OBV 强势吸筹",
                                        u"OBV 強勢吸籌"};
constexpr LocalizedText kObvStrongDist{u"OBV Strong Distribution", u"Pengagihan Kukuh OBV", u"OBV 强势派发",
                                       u"OBV 強勢派發"};
constexpr LocalizedText kObvWeakAccum{u"OBV Weak Accumulation", u"Pengumpulan Lemah OBV", u"OBV 弱势吸筹",
                                      u"OBV 弱勢吸籌"};
constexpr LocalizedText kObvWeakDist{u"OBV Weak Distribution", u"Pengagihan Lemah OBV", u"OBV 弱势派发",
                                     u"OBV 弱勢派發"};
constexpr LocalizedText kRsiExtremeBull{u"RSI Extreme Bullish", u"RSI Menaik Ekstrem", u"RSI 极度看涨", u"RSI 極度看漲"};
constexpr LocalizedText kRsiStrongBull{u"RSI Strong Bullish", u"RSI Menaik Kukuh", u"RSI 强势看涨", u"RSI 強勢看漲"};
constexpr LocalizedText kRsiWeakBull{u"RSI Weak Bullish", u"RSI Menaik Lemah", u"RSI 弱势看涨", u"RSI 弱勢看漲"};
constexpr LocalizedText kRsiWeakBear{u"RSI Weak Bearish", u"RSI Menurun Lemah", u"RSI 弱势看跌", u"RSI 弱勢看跌"};
constexpr LocalizedText kRsiExtremeBear{u"RSI Extreme Bearish", u"RSI Menurun Ekstrem", u"RSI 极度看跌", u"RSI 極度看跌"};
constexpr LocalizedText kRsiNeutralBull{u"RSI Neutral Bullish", u"RSI Neutral Menaik", u"RSI 中性偏多", u"RSI 中性偏多"};
constexpr LocalizedText kRsiNeutralBear{u"RSI Neutral Bearish", u"RSI Neutral Menurun", u"RSI 中性偏空", u"RSI 中性偏空"};
constexpr LocalizedText kMacdStrongBull{u"MACD Strong Bullish", u"MACD Menaik Kukuh", u"MACD 强势看涨", u"MACD 強勢看漲"};
constexpr LocalizedText kMacdWeakBull{u"MACD Weak Bullish", u"MACD Menaik Lemah", u"MACD 弱势看涨", u"MACD 弱勢看漲"};
constexpr LocalizedText kMacdStrongBear{u"MACD Strong Bearish", u"MACD Menurun Kukuh", u"MACD 强势看跌", u"MACD 強勢看跌"};
constexpr LocalizedText kMacdWeakBear{u"MACD Weak Bearish", u"MACD Menurun Lemah", u"MACD 弱势看跌", u"MACD 弱勢看跌"};
constexpr LocalizedText kMacdBullCross{u"MACD Bullish Cross", u"Persilangan Menaik MACD", u"MACD 看涨交叉",
                                       u"MACD 看漲交叉"};
constexpr LocalizedText kMacdBearCross{u"MACD Bearish Cross", u"Persilangan Menurun MACD", u"MACD 看跌交叉",
                                       u"MACD 看跌交叉"};

// Looked up by indicatorTagLabel before the composites below, so a code present in both tables
// would take its text from here. Matching is on the whole code: the short and long spellings both
// need a row, and "rsi-weak-bull" is found as RSI_WEAK_BULL because case and "-" are evened out
// first. Blanks are not, so "RSI WEAK BULL" finds no row and is shown as it stands.
constexpr CatalogueEntry kIndicatorTags[] = {
    {u"EMA_TRIPLE_UPTREND", {u"EMA Triple Uptrend", u"EMA Tiga Lapis Menaik", u"EMA 三线多头排列", u"EMA 三線多頭排列"}},
    {u"EMA_TRIPLE_DOWNTREND",
     {u"EMA Triple Downtrend", u"EMA Tiga Lapis Menurun", u"EMA 三线空头排列", u"EMA 三線空頭排列"}},
    {u"EMA_BULL_CROSS", kEmaBullCross},
    {u"EMA_BULLISH_CROSS", kEmaBullCross},
    {u"EMA_BEAR_CROSS", kEmaBearCross},
    {u"EMA_BEARISH_CROSS", kEmaBearCross},
    {u"OBV_STRONG_ACCUM", kObvStrongAccum},
    {u"OBV_STRONG_ACCUMULATION", kObvStrongAccum},
    {u"OBV_STRONG_DIST", kObvStrongDist},
    {u"OBV_STRONG_DISTRIBUTION", kObvStrongDist},
    {u"OBV_WEAK_ACCUM", kObvWeakAccum},
    {u"OBV_WEAK_ACCUMULATION", kObvWeakAccum},
    {u"OBV_WEAK_DIST", kObvWeakDist},
    {u"OBV_WEAK_DISTRIBUTION", kObvWeakDist},
    {u"RSI_EXTREME_BULL", kRsiExtremeBull},
    {u"RSI_EXTREME_BULLISH", kRsiExtremeBull},
    {u"RSI_OVERBOUGHT", {u"RSI Overbought", u"RSI Terlebih Beli", u"RSI 超买", u"RSI 超買"}},
    {u"RSI_STRONG_BULL", kRsiStrongBull},
    {u"RSI_STRONG_BULLISH", kRsiStrongBull},
    {u"RSI_NEUTRAL", {u"RSI Neutral", u"RSI Neutral", u"RSI 中性", u"RSI 中性"}},
    {u"RSI_WEAK_BULL", kRsiWeakBull},
    {u"RSI_WEAK_BULLISH", kRsiWeakBull},
    {u"RSI_WEAK_BEAR", kRsiWeakBear},
    {u"RSI_WEAK_BEARISH", kRsiWeakBear},
    {u"RSI_EXTREME_BEAR", kRsiExtremeBear},
    {u"RSI_EXTREME_BEARISH", kRsiExtremeBear},
    {u"RSI_OVERSOLD", {u"RSI Oversold", u"RSI Terlebih Jual", u"RSI 超卖", u"RSI 超賣"}},
    {u"RSI_NEUTRAL_BULL", kRsiNeutralBull},
    {u"RSI_NEUTRAL_BULLISH", kRsiNeutralBull},
    {u"RSI_NEUTRAL_BEAR", kRsiNeutralBear},
    {u"RSI_NEUTRAL_BEARISH", kRsiNeutralBear},
    {u"MACD_STRONG_BULL", kMacdStrongBull},
    {u"MACD_STRONG_BULLISH", kMacdStrongBull},
    {u"MACD_WEAK_BULL", kMacdWeakBull},
    {u"MACD_WEAK_BULLISH", kMacdWeakBull},
    {u"MACD_STRONG_BEAR", kMacdStrongBear},
    {u"MACD_STRONG_BEARISH", kMacdStrongBear},
    {u"MACD_WEAK_BEAR", kMacdWeakBear},
    {u"MACD_WEAK_BEARISH", kMacdWeakBear},
    {u"MACD_BULL_CROSS", kMacdBullCross},
    {u"MACD_BULLISH_CROSS", kMacdBullCross},
    {u"MACD_BEAR_CROSS", kMacdBearCross},
    {u"MACD_BEARISH_CROSS", kMacdBearCross},
    {u"NEUTRAL", kNeutral},
};

// The KDJ and BBI prefixes read the same in every language; only the direction word changes.
constexpr LocalizedText kKdj{u"KDJ", u"KDJ", u"KDJ", u"KDJ"};
constexpr LocalizedText kBbi{u"BBI", u"BBI", u"BBI", u"BBI"};

// Each row joins a prefix, a blank and a direction word, so many detailed states shrink to a few
// short labels. The direction follows the expected move, not the zone named in the code:
// KDJ_BULLISH_CROSS_OVERSOLD and KDJ_J_OVERSOLD_RECOVERY are bullish, while plain KDJ_OVERSOLD is
// neutral. indicatorTagLabel keeps pointers to these rows, so the array must live as long as the
// program.
constexpr CompositeLabel kIndicatorComposites[] = {
    {u"KDJ_BULLISH_CROSS_OVERSOLD", kKdj, u" ", kBullish},
    {u"KDJ_J_OVERSOLD_RECOVERY", kKdj, u" ", kBullish},
    {u"KDJ_BULLISH_ALIGNMENT", kKdj, u" ", kBullish},
    {u"KDJ_BEARISH_CROSS_OVERBOUGHT", kKdj, u" ", kBearish},
    {u"KDJ_J_OVERBOUGHT_REVERSAL", kKdj, u" ", kBearish},
    {u"KDJ_BEARISH_ALIGNMENT", kKdj, u" ", kBearish},
    {u"KDJ_OVERSOLD", kKdj, u" ", kNeutral},
    {u"KDJ_OVERBOUGHT", kKdj, u" ", kNeutral},
    {u"KDJ_NEUTRAL", kKdj, u" ", kNeutral},
    {u"BBI_BULLISH_CROSS", kBbi, u" ", kBullish},
    {u"BBI_BULLISH_ALIGNMENT", kBbi, u" ", kBullish},
    {u"BBI_BEARISH_CROSS", kBbi, u" ", kBearish},
    {u"BBI_BEARISH_ALIGNMENT", kBbi, u" ", kBearish},
    {u"BBI_NEUTRAL", kBbi, u" ", kNeutral},
};

// oiChangeTypeLabel reads a code without a row as "Neutral", not as its raw text. A new action
// therefore needs a row here, or the reader can't tell it from no action.
constexpr CatalogueEntry kOiChangeTypes[] = {
    {u"NEW_LONGS", {u"New Longs", u"Long Baharu", u"新增多头", u"新增多頭"}},
    {u"LONG_LIQUIDATION", {u"Long Liquidation", u"Likuidasi Long", u"多头平仓", u"多頭平倉"}},
    {u"NEW_SHORTS", {u"New Shorts", u"Short Baharu", u"新增空头", u"新增空頭"}},
    {u"SHORT_COVERING", {u"Short Covering", u"Penutupan Short", u"空头回补", u"空頭回補"}},
};

// These keys are lower case because trendLifecycleStageLabel looks the text up without changing
// its case: "emerging" is found, "EMERGING" is not. The stage "failed" has texts of its own
// instead of the shared kFailed.
constexpr CatalogueEntry kLifecycleStages[] = {
    {u"accelerating", {u"Accelerating", u"Memecut", u"加速", u"加速"}},
    {u"emerging", {u"Emerging", u"Baru Muncul", u"萌芽", u"萌芽"}},
    {u"reversing", {u"Reversing", u"Berbalik", u"反转", u"反轉"}},
    {u"exhausting", {u"Exhausting", u"Semakin Lemah", u"衰竭", u"衰竭"}},
    {u"confirmed", kConfirmed},
    {u"failed", {u"Failed", u"Gagal", u"失效", u"失效"}},
    {u"dormant", {u"Dormant", u"Tidak Aktif", u"潜伏", u"潛伏"}},
};

// "{n}" is the placeholder that alignedTimeframesLabel fills, so it must stand in each language's
// text: with 3 the English one reads "3 timeframe(s)". The key is not matched against column
// values; a pattern recognises those.
constexpr CatalogueEntry kTemplates[] = {
    {u"aligned_timeframes", {u"{n} timeframe(s)", u"{n} rangka masa", u"{n} 个周期", u"{n} 個週期"}},
};

} // namespace

// The arrays behind these functions have static storage, so callers may build long-lived indexes
// from the results.
CatalogueSpan signalDirectionEntries() { return kSignalDirections; }
CatalogueSpan marketRegimeEntries() { return kMarketRegimes; }
CatalogueSpan entryTypeEntries() { return kEntryTypes; }
CatalogueSpan breakoutReasonEntries() { return kBreakoutReasons; }
CatalogueSpan expansionEntries() { return kExpansions; }
CatalogueSpan statusEntries() { return kStatuses; }
CatalogueSpan indicatorTagEntries() { return kIndicatorTags; }
std::span<const CompositeLabel> indicatorTagComposites() { return kIndicatorComposites; }
CatalogueSpan oiChangeTypeEntries() { return kOiChangeTypes; }
CatalogueSpan trendLifecycleStageEntries() { return kLifecycleStages; }
// Reads the first row by position, so that row must stay first if more templates are added.
const LocalizedText &alignedTimeframesText() { return kTemplates[0].text; }
// Hands out the templates as a span like the other families, placeholders unfilled.
CatalogueSpan columnValueTemplateEntries() { return kTemplates; }

} // namespace vantorel
