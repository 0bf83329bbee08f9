/*
 * Holds the fixed labels for the codes in the state tables as constexpr arrays, one per code
 * family, with texts in English, Malay, Simplified Chinese and Traditional Chinese, in that order.
 * A row carries either a finished label or, as a composite, two words and a separator. The
 * accessor functions at the end hand out views of the arrays, which the label functions index by
 * code; macdTagLabel also walks the stage rows directly. To be searchable by its label, a code
 * needs a row here and an entry in knownCodes.
 */
#include "l10n/table_cell_catalogue.h"

#include "l10n/common_words.h"

namespace vantorel {
namespace {
using namespace words;

constexpr LocalizedText kTd9{u"TD9", u"TD9", u"TD9", u"TD9"};
constexpr LocalizedText kTd13{u"TD13", u"TD13", u"TD13", u"TD13"};

// Signals whose label is a fixed phrase or a single shared word. Family tries this table before
// kStrategySignalComposites, so a code present in both would take its label from here.
constexpr CatalogueEntry kStrategySignals[] = {
    {u"LONG", kLong},
    {u"SHORT", kShort},
    {u"NONE", kNone},
    {u"BUY", kBuy},
    {u"SELL", kSell},
    {u"STRONG_BUY", kStrongBuy},
    {u"STRONG_SELL", kStrongSell},
    {u"BLOCKED_BEARISH_TREND_ALERT",
     {u"Blocked Bearish Trend Alert", u"Makluman Trend Menurun Disekat", u"已拦截的看跌趋势提醒",
      u"已攔截的看跌趨勢提醒"}},
    {u"MOMENTUM_ALERT", {u"Momentum Alert", u"Makluman Momentum", u"动量提醒", u"動能提醒"}},
    {u"BLOCKED_RECOVERY_ALERT",
     {u"Blocked Recovery Alert", u"Makluman Pemulihan Disekat", u"已拦截的复苏提醒", u"已攔截的復甦提醒"}},
    {u"REBOUND_RECOVERY_WATCH",
     {u"Rebound Recovery Watch", u"Pantauan Pemulihan Lantunan", u"反弹复苏观察", u"反彈復甦觀察"}},
    {u"NEUTRAL", kNeutral},
};

// Each combination is listed as a complete code and is not split at run time, so a new pairing
// needs its own row even if both of its words exist already. The first word leads in every
// language.
constexpr CompositeLabel kStrategySignalComposites[] = {
    {u"REVERSAL_BUY", kReversal, kPrefixSeparator, kBuy},
    {u"REVERSAL_SELL", kReversal, kPrefixSeparator, kSell},
    {u"REVERSAL_STRONG_BUY", kReversal, kPrefixSeparator, kStrongBuy},
    {u"REVERSAL_STRONG_SELL", kReversal, kPrefixSeparator, kStrongSell},
    {u"STRONG_BUY_TD9", kStrongBuy, kMiddleDot, kTd9},
    {u"STRONG_BUY_TD13", kStrongBuy, kMiddleDot, kTd13},
    {u"STRONG_SELL_TD9", kStrongSell, kMiddleDot, kTd9},
    {u"STRONG_SELL_TD13", kStrongSell, kMiddleDot, kTd13},
    {u"BUY_DIVERGENCE", kBuy, kMiddleDot, kDivergence},
    {u"SELL_DIVERGENCE", kSell, kMiddleDot, kDivergence},
};

// The backend stores "Trailing SL hit" with blanks; the key is what normalizeCodeKey makes of it,
// TRAILING_SL_HIT. A key written any other way would not be found.
constexpr CatalogueEntry kExitReasons[] = {
    {u"TP_HIT", {u"TP hit", u"TP dicapai", u"触及止盈价", u"觸及止盈價"}},
    {u"TRAILING_SL_HIT", {u"Trailing SL hit", u"SL mengekor dicapai", u"触及移动止损价", u"觸及移動止損價"}},
    {u"PROTECTIVE_SL_HIT",
     {u"Protective SL hit", u"SL perlindungan dicapai", u"触及保护性止损价", u"觸及保護性止損價"}},
    {u"SL_HIT", {u"SL hit", u"SL dicapai", u"触及止损价", u"觸及止損價"}},
};

// ACTIVATED and ACTIVE are separate codes with rows of their own. Longer labels can contain
// shorter ones: an English search for "recovery watch" finds both RECOVERY_WATCH and
// FAST_RECOVERY_WATCH.
constexpr CatalogueEntry kCollapseStatuses[] = {
    {u"FAST_COLLAPSE_WATCH",
     {u"Fast Collapse Watch", u"Pantauan Kejatuhan Pantas", u"快速崩跌观察", u"快速崩跌觀察"}},
    {u"ACTIVATED", {u"Activated", u"Diaktifkan", u"已触发", u"已觸發"}},
    {u"RECOVERY_WATCH", {u"Recovery Watch", u"Pantauan Pemulihan", u"复苏观察", u"復甦觀察"}},
    {u"ACTIVE", kActive},
    {u"FAST_RECOVERY_WATCH",
     {u"Fast Recovery Watch", u"Pantauan Pemulihan Pantas", u"快速复苏观察", u"快速復甦觀察"}},
    {u"EARLY_REBOUND", {u"Early Rebound", u"Lantunan Awal", u"早期反弹", u"早期反彈"}},
    {u"FAST_DROP_WATCH", {u"Fast Drop Watch", u"Pantauan Penurunan Pantas", u"快速下跌观察", u"快速下跌觀察"}},
    {u"EARLY_DROP_WATCH", {u"Early Drop Watch", u"Pantauan Penurunan Awal", u"早期下跌观察", u"早期下跌觀察"}},
};

// Single items of the comma-separated opp_items cells. reversalItemsText looks each one up by
// itself, so combinations need no rows.
constexpr CatalogueEntry kReversalItems[] = {
    {u"MOMENTUM", kMomentum},
    {u"SECOND_MOMENTUM", {u"Second Momentum", u"Momentum Kedua", u"二次动量", u"二次動能"}},
    {u"VOLUME", kVolume},
    {u"TREND", kTrend},
    {u"TREND_STRENGTH", {u"Trend Strength", u"Kekuatan Trend", u"趋势强度", u"趨勢強度"}},
    {u"RESISTANCE", {u"Resistance", u"Rintangan", u"阻力", u"阻力"}},
    {u"SUPPORT", {u"Support", u"Sokongan", u"支撑", u"支撐"}},
};

// One row serves two columns: preset_key "time_to_market" and preset_name "Time-to-Market" both
// normalize to TIME_TO_MARKET, the first by upper case alone, the second by turning its hyphens
// into underscores as well.
constexpr CatalogueEntry kMacdPresets[] = {
    {u"BALANCED_INTRADAY", {u"Balanced Intraday", u"Intrahari Seimbang", u"均衡日内", u"均衡日內"}},
    {u"TIME_TO_MARKET", {u"Time-to-Market", u"Masa-ke-Pasaran", u"快速入市", u"快速入市"}},
    {u"VOLATILITY_CONTROLLED", {u"Volatility Controlled", u"Volatiliti Terkawal", u"波动控制", u"波動控制"}},
    {u"AGGRESSIVE", {u"Aggressive", u"Agresif", u"激进", u"積極"}},
    {u"SYSTEM_BASELINE", {u"System Baseline", u"Garis Dasar Sistem", u"系统基准", u"系統基準"}},
};

constexpr CatalogueEntry kMacdActions[] = {
    {u"CONFIRM_LONG", {u"Confirm Long", u"Sahkan Posisi Beli", u"确认做多", u"確認做多"}},
    {u"CONFIRM_SHORT", {u"Confirm Short", u"Sahkan Posisi Jual", u"确认做空", u"確認做空"}},
    {u"EXIT_LONG", {u"Exit Long", u"Keluar Posisi Beli", u"退出多仓", u"退出多倉"}},
    {u"EXIT_SHORT", {u"Exit Short", u"Keluar Posisi Jual", u"退出空仓", u"退出空倉"}},
    {u"NONE", kNone},
    {u"WATCH_LONG", {u"Watch Long", u"Pantau Posisi Beli", u"观察做多", u"觀察做多"}},
    {u"WATCH_SHORT", {u"Watch Short", u"Pantau Posisi Jual", u"观察做空", u"觀察做空"}},
};

// The NULL row is for cells that hold that word as text. Cells that are really empty have no key
// to look up and are answered earlier in localizeTableCell.
constexpr CatalogueEntry kMacdSetups[] = {
    {u"NULL", kNotSet},
    {u"EARLY_WATCH", kEarlyWatch},
    {u"PULLBACK", kPullback},
    {u"EXIT_WATCH", {u"Exit Watch", u"Pantauan Keluar", u"退出观察", u"退出觀察"}},
    {u"ZERO_BREAK", {u"Zero Break", u"Tembusan Sifar", u"零轴突破", u"零軸突破"}},
};

constexpr CatalogueEntry kMacdSources[] = {
    {u"CLOSED_CANDLE", {u"Closed candle", u"Lilin ditutup", u"已收盘K线", u"已收盤K線"}},
    {u"LIVE_TRADE", {u"Live trade", u"Dagangan langsung", u"实时成交", u"即時成交"}},
};

// Serves two lookups: the role columns match a whole key, while macdTagLabel tests each row as a
// prefix followed by an underscore. That loop stops at the first fit, so the order would matter if
// one stage began with another's key and an underscore.
constexpr CatalogueEntry kMacdStages[] = {
    {u"EARLY", kEarly},
    {u"SETUP", kSetup},
    {u"CONFIRM", kConfirm},
    {u"TREND", kTrend},
};

// The part of a tag behind its stage. MACD_TREND_BULL_ZERO_BREAK is looked up here as
// BULL_ZERO_BREAK and reads "Bullish Zero Break" after the stage word. The NEUTRAL row answers a
// neutral state behind a stage; plain MACD_NEUTRAL does not get this far.
constexpr CatalogueEntry kMacdStates[] = {
    {u"NEUTRAL", kNeutral},
    {u"BULL_EARLY_WATCH", {u"Bullish Early Watch", u"Pantauan Awal Menaik", u"看涨早期观察", u"看漲早期觀察"}},
    {u"BULL_PULLBACK", {u"Bullish Pullback", u"Tarikan Balik Menaik", u"看涨回调", u"看漲回調"}},
    {u"BEAR_EARLY_WATCH", {u"Bearish Early Watch", u"Pantauan Awal Menurun", u"看跌早期观察", u"看跌早期觀察"}},
    {u"BULL_ZERO_BREAK", {u"Bullish Zero Break", u"Tembusan Sifar Menaik", u"看涨零轴突破", u"看漲零軸突破"}},
    {u"SHORT_EXIT_WATCH",
     {u"Short Exit Watch", u"Pantauan Keluar Posisi Jual", u"空单退出观察", u"空單退出觀察"}},
    {u"BEAR_ZERO_BREAK", {u"Bearish Zero Break", u"Tembusan Sifar Menurun", u"看跌零轴突破", u"看跌零軸突破"}},
    {u"BEAR_PULLBACK", {u"Bearish Pullback", u"Tarikan Balik Menurun", u"看跌回调", u"看跌回調"}},
    {u"LONG_EXIT_WATCH",
     {u"Long Exit Watch", u"Pantauan Keluar Posisi Beli", u"多单退出观察", u"多單退出觀察"}},
};

// Also the second stop for trend statuses that kTrendStatuses lacks, so a change here shows in
// both kinds of column. The stored "STRONG UP" arrives as STRONG_UP.
constexpr CatalogueEntry kTrends[] = {
    {u"UP", kUp},
    {u"DOWN", kDown},
    {u"NEUTRAL", kNeutral},
    {u"STRONG_UP", {u"Strong Up", u"Naik Kukuh", u"强势上涨", u"強勢上漲"}},
    {u"STRONG_DOWN", {u"Strong Down", u"Turun Kukuh", u"强势下跌", u"強勢下跌"}},
};

constexpr CompositeLabel kTrendComposites[] = {
    {u"BULLISH_DIVERGENCE", kBullish, kMiddleDot, kDivergence},
    {u"BEARISH_DIVERGENCE", kBearish, kMiddleDot, kDivergence},
};

// Shared by the full and the cut code below, so that both read the same in every language and a
// search for the label returns both.
constexpr LocalizedText kPullbackDown{u"Pullback Down", u"Tarikan Balik Turun", u"回调下跌", u"回調下跌"};

// WAIT has no row: localizeTableCell answers it for trend_statuses before coming here, and for
// trend_states it stays untranslated.
constexpr CatalogueEntry kIntradayTrends[] = {
    {u"INTRADAY_DOWN", {u"Intraday Down", u"Turun Intrahari", u"日内下跌", u"日內下跌"}},
    {u"INTRADAY_UP", {u"Intraday Up", u"Naik Intrahari", u"日内上涨", u"日內上漲"}},
    {u"NEUTRAL", kNeutral},
    {u"PULLBACK_DOWN", kPullbackDown},
    // Twelve characters: the trend-status tables store this cut form too.
    {u"PULLBACK_DOW", kPullbackDown},
    {u"REBOUND_UP", {u"Rebound Up", u"Lantunan Naik", u"反弹上涨", u"反彈上漲"}},
};

// Holds only what the trend family does not have; trendStatusLabel passes other keys on to
// trendLabel. The stored form "REBOUND/DIVERGENCE" has its slash turned into an underscore before
// the lookup.
constexpr CatalogueEntry kTrendStatuses[] = {
    {u"WAIT", kWait},
    {u"REBOUND_DIVERGENCE", {u"Rebound/Divergence", u"Lantunan/Pencapahan", u"反弹/背离", u"反彈/背離"}},
};

// Names such as EMA read the same in each language but still need rows, since a code without one
// gets no label. The lower-case n in the numbered keys keeps them apart from real codes, which
// normalizeCodeKey puts in upper case.
constexpr CatalogueEntry kEvidenceSources[] = {
    {u"SCANNER", {u"Scanner", u"Pengimbas", u"扫描器", u"掃描器"}},
    {u"EMA", {u"EMA", u"EMA", u"EMA", u"EMA"}},
    {u"OBV", {u"OBV", u"OBV", u"OBV", u"OBV"}},
    {u"RSI", {u"RSI", u"RSI", u"RSI", u"RSI"}},
    {u"KDJ", {u"KDJ", u"KDJ", u"KDJ", u"KDJ"}},
    {u"BBI", {u"BBI", u"BBI", u"BBI", u"BBI"}},
    {u"VWAP", {u"VWAP", u"VWAP", u"VWAP", u"VWAP"}},
    {u"EARLY_WARNING", {u"Early warning", u"Amaran awal", u"预警", u"預警"}},
    {u"CONFIRMED_BREAKOUT", {u"Confirmed breakout", u"Penembusan disahkan", u"已确认突破", u"已確認突破"}},
    {u"BREAKOUT_WATCH", {u"Breakout watch", u"Pantauan penembusan", u"突破观察", u"突破觀察"}},
    {u"TREND_CONTEXT", {u"Trend context", u"Konteks trend", u"趋势背景", u"趨勢背景"}},
    {u"INTRADAY_CONTEXT", {u"Intraday context", u"Konteks intrahari", u"日内背景", u"日內背景"}},
    {u"PRICE_OI", {u"Price/OI", u"Harga/OI", u"价格/持仓量", u"價格/未平倉量"}},
    {u"MACD_PROFILE_n", {u"MACD Profile {n}", u"Profil MACD {n}", u"MACD 配置 {n}", u"MACD 設定檔 {n}"}},
    {u"HIGHER_TIMEFRAME_n",
     {u"Higher Timeframe {n}", u"Rangka Masa Lebih Tinggi {n}", u"更高周期 {n}", u"更高週期 {n}"}},
};

constexpr CatalogueEntry kRiskContexts[] = {
    {u"TD_CONFLICTING_EXHAUSTION",
     {u"Conflicting TD exhaustion signals", u"Isyarat keletihan TD bercanggah", u"TD 衰竭信号相互冲突",
      u"TD 衰竭信號相互衝突"}},
    {u"POSSIBLE_BEARISH_EXHAUSTION",
     {u"Possible bearish exhaustion", u"Kemungkinan keletihan menurun", u"可能出现看跌衰竭", u"可能出現看跌衰竭"}},
    {u"POSSIBLE_BULLISH_EXHAUSTION",
     {u"Possible bullish exhaustion", u"Kemungkinan keletihan menaik", u"可能出现看涨衰竭", u"可能出現看漲衰竭"}},
    {u"TD_CONFLICTING_SETUP",
     {u"Conflicting TD setup signals", u"Isyarat persediaan TD bercanggah", u"TD 结构信号相互冲突",
      u"TD 結構信號相互衝突"}},
    {u"WATCH_BUY_EXHAUSTION_CONTEXT",
     {u"Watch for buy-side exhaustion context", u"Pantau konteks keletihan pihak beli", u"留意买方衰竭迹象",
      u"留意買方衰竭跡象"}},
    {u"WATCH_SELL_EXHAUSTION_CONTEXT",
     {u"Watch for sell-side exhaustion context", u"Pantau konteks keletihan pihak jual", u"留意卖方衰竭迹象",
      u"留意賣方衰竭跡象"}},
};

// Fixed and running counts have different wording: BUY_9 has its own row and reads "Buy 9 Setup",
// while BUY_SETUP_9 matches the numbered form and reads "Buy Setup 9".
constexpr CatalogueEntry kTdContexts[] = {
    {u"BOTH_13",
     {u"Buy & Sell 13 (Conflicting)", u"Beli & Jual 13 (Bercanggah)", u"买入与卖出 13（冲突）",
      u"買入與賣出 13（衝突）"}},
    {u"BUY_13_EXHAUSTION", {u"Buy 13 Exhaustion", u"Keletihan Beli 13", u"买入 13 衰竭", u"買入 13 衰竭"}},
    {u"SELL_13_EXHAUSTION", {u"Sell 13 Exhaustion", u"Keletihan Jual 13", u"卖出 13 衰竭", u"賣出 13 衰竭"}},
    {u"BOTH_9",
     {u"Buy & Sell 9 (Conflicting)", u"Beli & Jual 9 (Bercanggah)", u"买入与卖出 9（冲突）", u"買入與賣出 9（衝突）"}},
    {u"BUY_9", {u"Buy 9 Setup", u"Persediaan Beli 9", u"买入 9 结构", u"買入 9 結構"}},
    {u"SELL_9", {u"Sell 9 Setup", u"Persediaan Jual 9", u"卖出 9 结构", u"賣出 9 結構"}},
    {u"NONE", kNone},
    {u"BUY_COUNTDOWN_n", {u"Buy Countdown {n}", u"Kiraan Detik Beli {n}", u"买入计数 {n}", u"買入計數 {n}"}},
    {u"SELL_COUNTDOWN_n", {u"Sell Countdown {n}", u"Kiraan Detik Jual {n}", u"卖出计数 {n}", u"賣出計數 {n}"}},
    {u"BUY_SETUP_n", {u"Buy Setup {n}", u"Persediaan Beli {n}", u"买入结构 {n}", u"買入結構 {n}"}},
    {u"SELL_SETUP_n", {u"Sell Setup {n}", u"Persediaan Jual {n}", u"卖出结构 {n}", u"賣出結構 {n}"}},
};

// The key is a sentence, not a code in key form: collapseActionLabel evens out only letter case
// and runs of white space, so blanks and commas stay. It must be written in lower case with single
// blanks.
constexpr CatalogueEntry kCollapseActions[] = {
    {u"block long, protect open long, allow guarded short only",
     {u"Block LONG, protect open LONG, allow guarded SHORT only",
      u"Sekat LONG, lindungi LONG terbuka, benarkan SHORT berkawal sahaja", u"禁止做多，保护已持有的多单，仅允许谨慎做空",
      u"禁止做多，保護已持有的多單，僅允許謹慎做空"}},
};

} // namespace

// These views stay valid for the whole run, because the arrays have static storage. Family relies
// on this when it keeps pointers to composite rows.
CatalogueSpan strategySignalEntries() { return kStrategySignals; }
std::span<const CompositeLabel> strategySignalComposites() { return kStrategySignalComposites; }
CatalogueSpan strategyExitReasonEntries() { return kExitReasons; }
CatalogueSpan collapseStatusEntries() { return kCollapseStatuses; }
CatalogueSpan reversalItemEntries() { return kReversalItems; }
CatalogueSpan macdPresetEntries() { return kMacdPresets; }
CatalogueSpan macdActionEntries() { return kMacdActions; }
CatalogueSpan macdSetupEntries() { return kMacdSetups; }
CatalogueSpan macdSourceEntries() { return kMacdSources; }
CatalogueSpan macdStageEntries() { return kMacdStages; }
CatalogueSpan macdStateEntries() { return kMacdStates; }
CatalogueSpan trendEntries() { return kTrends; }
std::span<const CompositeLabel> trendComposites() { return kTrendComposites; }
CatalogueSpan intradayTrendEntries() { return kIntradayTrends; }
CatalogueSpan trendStatusEntries() { return kTrendStatuses; }
CatalogueSpan evidenceSourceEntries() { return kEvidenceSources; }
CatalogueSpan riskContextEntries() { return kRiskContexts; }
CatalogueSpan tdContextEntries() { return kTdContexts; }
CatalogueSpan collapseActionEntries() { return kCollapseActions; }

} // namespace vantorel
