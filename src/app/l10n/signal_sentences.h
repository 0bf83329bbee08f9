#pragma once

#include <optional>

#include <QString>

#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"

namespace vantorel {

// English signal sentences that the backend stores in its state tables, recognised by shape
// (letter case ignored) and written again in the language with every number, symbol and
// timeframe copied. A text of no known shape gives none.
std::optional<QString> macdAlignmentText(const AppLocalizations &language, const QString &text);
std::optional<QString> trendReasonText(const AppLocalizations &language, const QString &text);
std::optional<QString> macdReasonText(const AppLocalizations &language, const QString &text);
std::optional<QString> collapseReasonText(const AppLocalizations &language, const QString &text);
std::optional<QString> htfAlignmentText(const AppLocalizations &language, const QString &text);

namespace sentence_words {
// The words the sentences are rebuilt from; the search of the state tables matches them too.
inline constexpr LocalizedText kConfirmations{u"Confirmations", u"Pengesahan", u"确认数", u"確認數"};
inline constexpr LocalizedText kPresetMacd{u"Preset MACD", u"MACD Pratetap", u"预设 MACD", u"預設 MACD"};
inline constexpr LocalizedText kNoPresetAlignment{u"No preset MACD alignment", u"Tiada penjajaran MACD pratetap",
                                                  u"无预设 MACD 一致", u"無預設 MACD 一致"};
inline constexpr LocalizedText kNoFastAlignment{u"No fast MACD alignment", u"Tiada penjajaran MACD pantas",
                                                u"无快速 MACD 一致", u"無快速 MACD 一致"};
inline constexpr LocalizedText kDrop{u"drop", u"penurunan", u"跌幅", u"跌幅"};
inline constexpr LocalizedText kBreadth{u"breadth", u"keluasan", u"广度", u"廣度"};
inline constexpr LocalizedText kFastBreadth{u"fast breadth", u"keluasan pantas", u"快速广度", u"快速廣度"};
inline constexpr LocalizedText kMonitoringRecovery{u"monitoring recovery", u"memantau pemulihan", u"监控复苏",
                                                   u"監控復甦"};
inline constexpr LocalizedText kAlertOnlyFastWatch{u"alert-only fast watch", u"pantauan pantas makluman sahaja",
                                                   u"仅提醒的快速观察", u"僅提醒的快速觀察"};
inline constexpr LocalizedText kBelowActivation{u"below activation threshold", u"di bawah ambang pengaktifan",
                                                u"低于触发阈值", u"低於觸發閾值"};
// With its blanks: it stands between a timeframe and a count pair.
inline constexpr LocalizedText kCandles{u" candles ", u" lilin ", u" K线 ", u" K線 "};
inline constexpr LocalizedText kHtfAlignment{u"HTF Alignment", u"Penjajaran HTF", u"高周期一致", u"高週期一致"};
// The lead-in of the requirement sentence, with its colon.
inline constexpr LocalizedText kInsufficientHistory{u"Insufficient pro-grade trend history: ",
                                                    u"Sejarah trend gred pro tidak mencukupi: ",
                                                    u"专业级趋势历史不足：", u"專業級趨勢歷史不足："};
} // namespace sentence_words

// The rebuilding words and the fixed sentences, for the completeness check.
CatalogueSpan signalSentenceWordEntries();
CatalogueSpan trendReasonEntries();
CatalogueSpan macdReasonEntries();

} // namespace vantorel
