/*
 * Turns the reason codes found in shadow-book data into texts of the current language. Both public
 * functions first normalise the JSON value with codeText(), then look the code up in an index
 * built over one of two constant tables, and let the found entry choose its language. They differ
 * in the edge cases: blockers carry extra detail that is cut off and get a wrapped fallback, while
 * exit reasons are matched whole and shown raw when unknown. Nothing changes after the indexes are
 * built.
 */
#include "panels/macd/shadow/shadow_codes.h"

#include "l10n/localized_text.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// Each row pairs a code with its English, Malay, Simplified Chinese and Traditional Chinese text,
// in the same order as the arguments of l10n.pick() below. Keys must be upper case and free of
// ':', '(' and blanks, because blockerLabel() normalises its input that way and could never match
// another spelling. Several codes may share one text, as CONFIDENCE and LOW_CONFIDENCE do. A new
// row needs no further change, since the index takes the whole array.
constexpr CatalogueEntry kBlockers[] = {
    {u"TIMEFRAME_NOT_PLACEABLE", {u"Timeframe not placeable", u"Rangka masa tidak membenarkan kemasukan", u"该周期不允许入场", u"該週期不允許入場"}},
    {u"NO_TRIGGER", {u"No confirmed trigger", u"Tiada pencetus yang disahkan", u"无已确认的触发信号", u"無已確認的觸發訊號"}},
    {u"LIVE_DIRECTION_MISMATCH", {u"Live direction mismatch", u"Arah semasa tidak sepadan", u"与实时信号方向不一致", u"與即時訊號方向不一致"}},
    {u"CANDLE_PROGRESS", {u"Candle progress below minimum", u"Kemajuan lilin di bawah minimum", u"K线进度不足", u"K線進度不足"}},
    {u"CONFIDENCE", {u"Confidence below minimum", u"Keyakinan di bawah minimum", u"置信度不足", u"信心水準不足"}},
    {u"LOW_CONFIDENCE", {u"Confidence below minimum", u"Keyakinan di bawah minimum", u"置信度不足", u"信心水準不足"}},
    {u"SCORE_DIFF", {u"Score difference below minimum", u"Perbezaan skor di bawah minimum", u"多空分数差不足", u"多空分數差不足"}},
    {u"CHECKLIST", {u"Too few confirming conditions", u"Syarat pengesahan tidak mencukupi", u"确认条件数量不足", u"確認條件數量不足"}},
    {u"INTRADAY_ENTRY_DIRECTION_CONFLICT", {u"Intraday entry direction conflict", u"Konflik arah kemasukan intrahari", u"日内入场方向冲突", u"日內入場方向衝突"}},
    {u"INTRADAY_ENTRY_NEUTRAL_GUARD", {u"Intraday entry neutral guard", u"Perlindungan kemasukan intrahari neutral", u"日内中性入场保护", u"日內中性入場保護"}},
    {u"MACD_PROFILE_CONFIRMATION_QUORUM_MISSING", {u"Insufficient MACD profile confirmations", u"Pengesahan profil MACD tidak mencukupi", u"MACD配置确认数量不足", u"MACD配置確認數量不足"}},
    {u"MACD_PROFILE_CONFIRMATION_EXIT_CONFLICT", {u"MACD profile exit conflict", u"Konflik isyarat keluar profil MACD", u"MACD配置离场信号冲突", u"MACD配置離場訊號衝突"}},
    {u"MACD_PROFILE_CONFIRMATION_DIRECTION_CONFLICT", {u"MACD profile direction conflict", u"Konflik arah profil MACD", u"MACD配置方向冲突", u"MACD配置方向衝突"}},
    {u"MARKET_COLLAPSE_LONG_BLOCKED", {u"Market collapse blocks LONG", u"Kejatuhan pasaran menyekat beli", u"市场急跌禁止做多", u"市場急跌禁止做多"}},
    {u"REBOUND_DIVERGENCE_SHORT_BLOCKED", {u"Rebound divergence blocks SHORT", u"Divergensi lantunan menyekat jual", u"反弹背离保护禁止做空", u"反彈背離保護禁止做空"}},
    {u"TREND_CONTEXT_REBOUND_DIVERGENCE_SHORT_BLOCKED", {u"Rebound divergence blocks SHORT", u"Divergensi lantunan menyekat jual", u"反弹背离保护禁止做空", u"反彈背離保護禁止做空"}},
    {u"AUTOMATED_DIRECTION_NOT_ALLOWED", {u"Automated entry direction disabled", u"Arah kemasukan automatik dilumpuhkan", u"该自动入场方向未启用", u"該自動入場方向未啟用"}},
    {u"AUTOMATED_PRIMARY_TREND_INVALID_DIRECTION", {u"Invalid entry direction", u"Arah kemasukan tidak sah", u"入场方向无效", u"入場方向無效"}},
    {u"SCANNER_CONFIRMATION_INVALID_DIRECTION", {u"Invalid entry direction", u"Arah kemasukan tidak sah", u"入场方向无效", u"入場方向無效"}},
    {u"AUTOMATED_PRIMARY_TREND_MISMATCH", {u"Automated primary trend mismatch", u"Trend utama automatik tidak sepadan", u"入场方向与主趋势不一致", u"入場方向與主趨勢不一致"}},
    {u"SHORT_HTF_SLOPE_UNAVAILABLE", {u"SHORT higher-timeframe EMA slope unavailable", u"Cerun EMA rangka masa lebih tinggi untuk jual tidak tersedia", u"做空所需高周期EMA斜率不可用", u"做空所需高週期EMA斜率不可用"}},
    {u"SHORT_HTF_SLOPE_NOT_DOWN", {u"SHORT higher-timeframe EMA not declining", u"EMA rangka masa lebih tinggi tidak menurun untuk jual", u"高周期EMA未下降，不满足做空条件", u"高週期EMA未下降，不滿足做空條件"}},
    {u"TREND_CONTEXT_NEUTRAL_PRIMARY_MISMATCH", {u"Neutral context primary trend mismatch", u"Trend utama tidak sepadan dalam konteks neutral", u"中性趋势背景与主趋势方向不一致", u"中性趨勢背景與主趨勢方向不一致"}},
    {u"LIVE_ENTRY_TREND_CONTEXT_NEUTRAL_PRIMARY_MISMATCH", {u"Neutral context primary trend mismatch", u"Trend utama tidak sepadan dalam konteks neutral", u"中性趋势背景与主趋势方向不一致", u"中性趨勢背景與主趨勢方向不一致"}},
    {u"TREND_CONTEXT_CONFLICT", {u"Trend context conflict", u"Konflik konteks trend", u"趋势背景冲突", u"趨勢背景衝突"}},
    {u"TREND_CONTEXT_BEARISH_DIVERGENCE_LONG_BLOCKED", {u"Bearish divergence blocks LONG", u"Divergensi menurun menyekat beli", u"看跌背离保护禁止做多", u"看跌背離保護禁止做多"}},
    {u"LIVE_ENTRY_TREND_CONTEXT_REQUIRED", {u"Directional trend context required", u"Konteks trend berarah diperlukan", u"缺少明确方向的趋势背景", u"缺少明確方向的趨勢背景"}},
    {u"LIVE_ENTRY_TREND_CONTEXT_MISMATCH", {u"Entry trend context mismatch", u"Konteks trend kemasukan tidak sepadan", u"入场方向与趋势背景不一致", u"入場方向與趨勢背景不一致"}},
    {u"SHORT_ENTRY_WEAK_CONTEXT_TREND_CONFIRMATION_MISSING", {u"SHORT trend confirmation missing in weak context", u"Pengesahan trend jual tiada dalam konteks lemah", u"弱趋势背景下缺少做空趋势确认", u"弱趨勢背景下缺少做空趨勢確認"}},
    {u"SHORT_ENTRY_DUAL_MACD_CONFIRMATION_MISSING", {u"SHORT MACD trigger confirmation missing", u"Pengesahan pencetus MACD jual tiada", u"缺少做空MACD触发配置确认", u"缺少做空MACD觸發配置確認"}},
    {u"HTF_CONFLICT", {u"HTF conflict", u"Konflik rangka masa lebih tinggi", u"高周期冲突", u"高週期衝突"}},
    {u"SCANNER_CONFIRMATION_UNAVAILABLE", {u"Scanner confirmation unavailable", u"Pengesahan pengimbas tidak tersedia", u"扫描器确认不可用", u"掃描器確認不可用"}},
    {u"SCANNER_CONFIRMATION_STALE", {u"Scanner confirmation stale", u"Pengesahan pengimbas sudah lapuk", u"扫描器确认已过期", u"掃描器確認已過期"}},
    {u"SCANNER_DIRECTION_CONFLICT", {u"Scanner direction conflict", u"Konflik arah pengimbas", u"扫描器方向冲突", u"掃描器方向衝突"}},
    {u"SCANNER_CONFIRMATION_NOT_ALIGNED", {u"Scanner confirmation not aligned", u"Pengesahan pengimbas tidak sejajar", u"扫描器确认未对齐", u"掃描器確認未對齊"}},
    {u"VOLUME_BELOW_FILTER", {u"Volume below filter threshold", u"Volum di bawah ambang penapis", u"成交量未达到过滤阈值", u"成交量未達到過濾閾值"}},
    {u"MARKET_TREND_UNAVAILABLE", {u"Market trend unavailable", u"Trend pasaran tidak tersedia", u"市场趋势不可用", u"市場趨勢不可用"}},
    {u"MARKET_CHOP", {u"Market too choppy", u"Pasaran terlalu tidak menentu", u"市场震荡过强", u"市場震盪過強"}},
    {u"MARKET_DIRECTION_UNAVAILABLE", {u"Market direction unavailable", u"Arah pasaran tidak tersedia", u"市场方向不可用", u"市場方向不可用"}},
    {u"MARKET_DIRECTION", {u"Entry conflicts with market direction", u"Kemasukan bercanggah dengan arah pasaran", u"入场方向与市场方向冲突", u"入場方向與市場方向衝突"}},
    {u"BEAR_DIVERGENCE_UNAVAILABLE", {u"Taker Flow unavailable", u"Aliran Taker tidak tersedia", u"主动成交数据不可用", u"主動成交資料不可用"}},
    {u"TAKER_BEAR_DIVERGENCE", {u"LONG skipped after a 30m Bear div", u"LONG dilangkau selepas Div turun 30m", u"30分钟看跌背离后跳过做多", u"30分鐘看跌背離後跳過做多"}},
    {u"TREND_SPLIT_LONG_CONFIRMED", {u"LONG skipped: the uptrend was already confirmed", u"LONG dilangkau: arah aliran naik sudah disahkan", u"跳过做多：上升趋势已确认", u"跳過做多：上升趨勢已確認"}},
    {u"TREND_SPLIT_LONG_CONTEXT", {u"LONG skipped: needs a neutral trend with primary UP", u"LONG dilangkau: perlu arah aliran neutral dengan utama NAIK", u"跳过做多：需要中性趋势且主趋势向上", u"跳過做多：需要中性趨勢且主趨勢向上"}},
    {u"TREND_SPLIT_SHORT_CONTEXT", {u"SHORT skipped: needs a confirmed downtrend", u"SHORT dilangkau: perlu arah aliran turun yang disahkan", u"跳过做空：需要已确认的下降趋势", u"跳過做空：需要已確認的下降趨勢"}},
    {u"DAY_LOSS_STOP", {u"Skipped: the day's loss stop was reached", u"Dilangkau: had rugi harian dicapai", u"已跳过：已触及当日亏损上限", u"已跳過：已觸及當日虧損上限"}},
    {u"DAY_STOP_UNAVAILABLE", {u"Skipped: today's result was unavailable", u"Dilangkau: keputusan hari ini tidak tersedia", u"已跳过：无法读取今日结果", u"已跳過：無法讀取今日結果"}},
    {u"BOOK_HOLDS_SAME_DIRECTION", {u"Book already holds the same direction", u"Buku sudah memegang posisi dengan arah yang sama", u"账本已持有同方向仓位", u"帳本已持有同方向倉位"}},
    {u"MARKET_REGIME_NOT_ALLOWED", {u"Market regime not allowed", u"Keadaan pasaran tidak dibenarkan", u"当前市场状态不允许入场", u"目前市場狀態不允許入場"}},
    {u"INVALID_RISK", {u"Invalid stop-loss risk", u"Risiko henti rugi tidak sah", u"止损风险无效", u"止損風險無效"}},
    {u"INSUFFICIENT_RR", {u"Insufficient risk/reward ratio", u"Nisbah risiko/ganjaran tidak mencukupi", u"风险收益比不足", u"風險報酬比不足"}},
    {u"PULLBACK_PENDING", {u"Waiting for pullback", u"Menunggu penarikan balik", u"等待回调入场", u"等待回調入場"}},
    {u"PULLBACK_EXPIRED", {u"Pullback wait expired", u"Tempoh menunggu penarikan balik tamat", u"等待回调已超时", u"等待回調已逾時"}},
    {u"PULLBACK_MISSED_TARGET", {u"Target reached before pullback entry", u"Sasaran dicapai sebelum kemasukan penarikan balik", u"回调入场前已达到止盈目标", u"回調入場前已達到止盈目標"}},
    {u"PULLBACK_BEYOND_STOP", {u"Pullback entry beyond stop loss", u"Kemasukan penarikan balik melepasi henti rugi", u"回调入场价超出止损范围", u"回調入場價超出止損範圍"}},
    {u"OPEN_REFUSED", {u"Trade opening refused", u"Pembukaan dagangan ditolak", u"开仓被拒绝", u"開倉被拒絕"}},
    {u"", {u"Unknown entry condition", u"Syarat kemasukan tidak diketahui", u"未知入场条件", u"未知入場條件"}},
    {u"UNKNOWN", {u"Unknown entry condition", u"Syarat kemasukan tidak diketahui", u"未知入场条件", u"未知入場條件"}},
};

// Codes with and without the _HIT ending are separate rows with equal texts, as the lookup knows
// no prefixes. Keys must be upper case here too, but nothing is cut from the input, so a key has
// to equal the entire trimmed code.
constexpr CatalogueEntry kExits[] = {
    {u"TP", {u"Take profit", u"Ambil untung", u"止盈", u"止盈"}},
    {u"TP_HIT", {u"Take profit", u"Ambil untung", u"止盈", u"止盈"}},
    {u"SL", {u"Stop loss", u"Henti rugi", u"止损", u"止損"}},
    {u"SL_HIT", {u"Stop loss", u"Henti rugi", u"止损", u"止損"}},
    {u"TRAIL", {u"Trailing SL hit", u"SL mengekori dicapai", u"触及移动止损价", u"觸及移動止損價"}},
    {u"OPPOSITE_SIGNAL", {u"Opposite signal", u"Isyarat bertentangan", u"反向信号", u"反向訊號"}},
    {u"TIME_LIMIT", {u"Time limit", u"Had masa", u"时间限制", u"時間限制"}},
};

// Gives both lookups one spelling: " tp_hit " becomes "TP_HIT". Undefined and null become an empty
// string, and going through QVariant lets a number pass as its text, so 12 gives "12" instead of
// being lost as QJsonValue::toString() would lose it.
QString codeText(const QJsonValue &code)
{
    return code.isUndefined() || code.isNull() ? QString() : code.toVariant().toString().trimmed().toUpper();
}
} // namespace

QString blockerLabel(const QJsonValue &value, const AppLocalizations &l10n)
{
    // Built on the first call and shared by all later ones; C++ makes the initialisation of a
    // local static thread-safe. It holds no language choice, so a language change needs no
    // rebuild.
    static const CatalogueIndex index(kBlockers);
    // An absent value arrives here as an empty code and passes through the same lookup as any
    // other, unlike in exitReasonLabel(), which answers it beforehand.
    QString code = codeText(value);
    // Keeps only what stands before the first separator, whichever of the three kinds it is.
    // "confidence: 55 < 60" arrives as "CONFIDENCE: 55 < 60" and is cut at index 10 to
    // "CONFIDENCE"; "HTF_CONFLICT(4H)" is cut at 12. The trimming in codeText() matters for this:
    // a leading blank would otherwise cut the code to nothing.
    for (qsizetype i = 0; i < code.size(); ++i) {
        if (code[i] == u':' || code[i] == u'(' || code[i].isSpace()) {
            code.truncate(i);
            break;
        }
    }
    // The language is picked at each call from the l10n passed in, so callers that store the label
    // must ask again after a language change.
    if (const LocalizedText *text = index.text(code))
        return text->in(l10n);
    // An unlisted code stays visible to the reader, without its detail: "new_rule:5" gives "Other
    // entry condition (NEW_RULE)". The brackets are picked per language as well, because the
    // Chinese texts use full-width ones.
    return l10n.pick(u"Other entry condition (", u"Syarat kemasukan lain (", u"其他入场条件（", u"其他入場條件（") + code
           + l10n.pick(u")", u")", u"）", u"）");
}

QString exitReasonLabel(const QJsonValue &value, const AppLocalizations &l10n)
{
    // A separate index from the one for blockers, so a code listed in both tables could carry
    // different texts without a clash.
    static const CatalogueIndex index(kExits);
    const QString code = codeText(value);
    // Answered before the lookup, so a trade without an exit reason shows a dash rather than an
    // empty cell.
    if (code.isEmpty())
        return u"—"_s;
    if (const LocalizedText *text = index.text(code))
        return text->in(l10n);
    // An unlisted reason is shown as its trimmed, upper-case code. As no detail is cut off, "sl:
    // gap" matches no row and appears as "SL: GAP", whereas "sl" gives "Stop loss".
    return code;
}

} // namespace vantorel
