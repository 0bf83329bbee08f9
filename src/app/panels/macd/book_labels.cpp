/*
 * Turns the keys, flags and numbers that describe a shadow book into display text in the language
 * of the given AppLocalizations. Fixed words sit in a preset table or directly in pick calls, with
 * four texts in one order throughout: English, Malay, Simplified Chinese, Traditional Chinese. No
 * function keeps state, so they can be called in any order. Numbers arrive as finished text and
 * are placed between words without parsing.
 */
#include "panels/macd/book_labels.h"

#include <array>

#include "l10n/localized_text.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
struct PresetLabel
{
    // Compared whole and case-sensitively, so "system_baseline" does not also match
    // "system_baseline_shadow_v2".
    QStringView key;
    LocalizedText text;
};

// The 6 is part of the type: a seventh row does not compile until it is raised, while a missing
// row would leave a blank entry that matches an empty preset key.
constexpr std::array<PresetLabel, 6> kPresets{{
    {u"balanced_intraday", {u"Balanced Intraday", u"Intrahari Seimbang", u"均衡日内", u"均衡日內"}},
    {u"time_to_market", {u"Time-to-Market", u"Masa-ke-Pasaran", u"快速入市", u"快速入市"}},
    {u"volatility_controlled", {u"Volatility Controlled", u"Volatiliti Terkawal", u"波动控制", u"波動控制"}},
    {u"aggressive", {u"Aggressive", u"Agresif", u"激进", u"積極"}},
    {u"system_baseline", {u"System Baseline", u"Garis Dasar Sistem", u"系统基准", u"系統基準"}},
    {u"system_baseline_shadow_v2",
     {u"System Baseline Secondary Shadow", u"Bayangan Sekunder Garis Dasar Sistem", u"系统基准次级影子",
      u"系統基準次級影子"}},
}};

// Before and after the number, per language.
struct ValueLabel
{
    LocalizedText before;
    LocalizedText after;
};

ValueLabel valueLabelOf(ShadowValuePart part)
{
    switch (part) {
    case ShadowValuePart::Pullback:
        return {{u"Pullback ", u"Undur ", u"回调 ", u"回調 "}, {u" ATR", u" ATR", u" ATR", u" ATR"}};
    case ShadowValuePart::Lateness:
        return {{u"Lateness ≤ ", u"Kelewatan ≤ ", u"滞后 ≤ ", u"滯後 ≤ "}, {u" ATR", u" ATR", u" ATR", u" ATR"}};
    case ShadowValuePart::TrailingAtr:
        // Chinese puts its words after the number, so its first part is empty: "2" gives "Trailing
        // SL 2 ATR, no TP" in English and "2 ATR 移动止损，无止盈" in Simplified Chinese.
        return {{u"Trailing SL ", u"SL mengekori ", u"", u""},
                {u" ATR, no TP", u" ATR, tiada TP", u" ATR 移动止损，无止盈", u" ATR 移動止損，無止盈"}};
    case ShadowValuePart::TrailingR:
        return {{u"Trailing SL from ", u"SL mengekori dari ", u"", u""},
                {u"R", u"R", u"R 起移动止损", u"R 起移動止損"}};
    case ShadowValuePart::BtcTrend:
        // The bracket opened here is closed in the second part, full width in Chinese, so the two
        // parts must change together.
        return {{u"BTC 1h trend (ER ≥ ", u"Trend BTC 1j (ER ≥ ", u"BTC 1小时趋势（ER ≥ ", u"BTC 1小時趨勢（ER ≥ "},
                {u")", u")", u"）", u"）"}};
    case ShadowValuePart::DayStop:
        // The minus sign belongs to the label, so the value should come without one: "3" reads
        // "Day stop -3R".
        return {{u"Day stop -", u"Henti harian -", u"单日止损 -", u"單日停損 -"}, {u"R", u"R", u"R", u"R"}};
    }
    // Reached just for a value that is no named enumerator. With no default case, a compiler that
    // checks switches can point out a newly added part.
    return {};
}
} // namespace

QString smcBookLabel(const AppLocalizations &l10n)
{
    return l10n.pick(u"SMC sweep + order block retest · 15m", u"SMC sapuan + uji semula blok pesanan · 15m",
                     u"SMC 扫荡 + 订单块回踩 · 15m", u"SMC 掃蕩 + 訂單塊回踩 · 15m");
}

std::optional<QString> knownShadowPresetLabel(QStringView presetKey, const AppLocalizations &l10n)
{
    for (const PresetLabel &preset : kPresets) {
        if (preset.key == presetKey)
            return preset.text.in(l10n);
    }
    // None rather than an empty string, so the caller can tell an unknown key and choose its own
    // text.
    return std::nullopt;
}

QString shadowTriggerLabel(const QString &trigger, const AppLocalizations &l10n)
{
    if (trigger == u"cross")
        return l10n.pick(u"Cross", u"Silang", u"交叉", u"交叉");
    if (trigger == u"slope_turn")
        return l10n.pick(u"Slope Turn", u"Pusingan Cerun", u"斜率转向", u"斜率轉向");
    return trigger;
}

QString shadowScannerLabel(bool relaxed, const AppLocalizations &l10n)
{
    return relaxed ? l10n.pick(u"Relaxed Scanner", u"Pengimbas Longgar", u"宽松扫描器", u"寬鬆掃描器")
                   : l10n.pick(u"Strict Scanner", u"Pengimbas Ketat", u"严格扫描器", u"嚴格掃描器");
}

QString shadowShortLabel(const std::optional<QString> &ratio, const AppLocalizations &l10n)
{
    const QString only = l10n.pick(u"SHORT only", u"SHORT sahaja", u"仅做空", u"僅做空");
    if (!ratio)
        return only;
    // A ratio of "1.5" gives "SHORT only, volume > 1.5×". The comma and the × are the same in all
    // four languages.
    return only + u", "_s + l10n.pick(u"volume > ", u"volum > ", u"成交量 > ", u"成交量 > ") + *ratio + u"×"_s;
}

QString shadowFlagLabel(ShadowFlag flag, const AppLocalizations &l10n)
{
    switch (flag) {
    case ShadowFlag::NoNeutralGuard:
        return l10n.pick(u"No Neutral Guard", u"Tanpa Pengawal Neutral", u"无中性保护", u"無中性保護");
    case ShadowFlag::NoDirectionCheck:
        return l10n.pick(u"No Direction Check", u"Tanpa Semakan Arah", u"无方向检查", u"無方向檢查");
    case ShadowFlag::TrailingLive:
        return l10n.pick(u"Trailing SL (live rules)", u"SL mengekori (peraturan langsung)", u"移动止损（实盘规则）",
                         u"移動止損（實盤規則）");
    case ShadowFlag::BtcDirection:
        return l10n.pick(u"With BTC 1h direction", u"Ikut arah BTC 1j", u"顺应 BTC 1小时方向", u"順應 BTC 1小時方向");
    case ShadowFlag::BearDivergence:
        return l10n.pick(u"No LONG after 30m Bear div", u"Tiada LONG selepas Div turun 30m", u"30分钟看跌背离后不开多",
                         u"30分鐘看跌背離後不開多");
    case ShadowFlag::TrendSplit:
        return l10n.pick(u"LONG before trend confirms, SHORT confirmed",
                         u"LONG sebelum arah aliran disahkan, SHORT disahkan", u"趋势确认前做多，确认后做空",
                         u"趨勢確認前做多，確認後做空");
    }
    return {};
}

QString shadowValueLabel(ShadowValuePart part, const QString &value, const AppLocalizations &l10n)
{
    const ValueLabel label = valueLabelOf(part);
    // For BtcTrend and "0.3" this joins to "BTC 1h trend (ER ≥ 0.3)".
    return label.before.in(l10n) + value + label.after.in(l10n);
}

} // namespace vantorel
