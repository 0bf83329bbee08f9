#pragma once

#include "l10n/localized_text.h"

namespace vantorel::words {

// Words that several catalogues show; each is written once here and reused by value.
inline constexpr LocalizedText kLong{u"Long", u"Beli", u"做多", u"做多"};
inline constexpr LocalizedText kShort{u"Short", u"Jual", u"做空", u"做空"};
inline constexpr LocalizedText kNeutral{u"Neutral", u"Neutral", u"中性", u"中性"};
inline constexpr LocalizedText kBullish{u"Bullish", u"Menaik", u"看涨", u"看漲"};
inline constexpr LocalizedText kBearish{u"Bearish", u"Menurun", u"看跌", u"看跌"};
inline constexpr LocalizedText kNotSet{u"Not set", u"Belum ditetapkan", u"未设置", u"未設定"};
inline constexpr LocalizedText kYes{u"Yes", u"Ya", u"是", u"是"};
inline constexpr LocalizedText kNo{u"No", u"Tidak", u"否", u"否"};
inline constexpr LocalizedText kNone{u"None", u"Tiada", u"无", u"無"};
inline constexpr LocalizedText kUp{u"Up", u"Naik", u"上涨", u"上漲"};
inline constexpr LocalizedText kDown{u"Down", u"Turun", u"下跌", u"下跌"};
inline constexpr LocalizedText kError{u"Error", u"Ralat", u"错误", u"錯誤"};
inline constexpr LocalizedText kBuy{u"Buy", u"Beli", u"买入", u"買入"};
inline constexpr LocalizedText kSell{u"Sell", u"Jual", u"卖出", u"賣出"};
inline constexpr LocalizedText kStrongBuy{u"Strong Buy", u"Beli Kukuh", u"强力买入", u"強力買入"};
inline constexpr LocalizedText kStrongSell{u"Strong Sell", u"Jual Kukuh", u"强力卖出", u"強力賣出"};
inline constexpr LocalizedText kReversal{u"Reversal", u"Pembalikan", u"反转", u"反轉"};
inline constexpr LocalizedText kDivergence{u"Divergence", u"Pencapahan", u"背离", u"背離"};
inline constexpr LocalizedText kMomentum{u"Momentum", u"Momentum", u"动量", u"動能"};
inline constexpr LocalizedText kVolume{u"Volume", u"Volum", u"成交量", u"成交量"};
inline constexpr LocalizedText kTrend{u"Trend", u"Trend", u"趋势", u"趨勢"};
inline constexpr LocalizedText kEarly{u"Early", u"Awal", u"早期", u"早期"};
inline constexpr LocalizedText kSetup{u"Setup", u"Persediaan", u"形态", u"形態"};
inline constexpr LocalizedText kConfirm{u"Confirm", u"Sahkan", u"确认", u"確認"};
inline constexpr LocalizedText kActive{u"Active", u"Aktif", u"活跃", u"活躍"};
inline constexpr LocalizedText kConfirmed{u"Confirmed", u"Disahkan", u"已确认", u"已確認"};
inline constexpr LocalizedText kWatch{u"Watch", u"Pantau", u"观察", u"觀察"};
inline constexpr LocalizedText kFailed{u"Failed", u"Gagal", u"失败", u"失敗"};
inline constexpr LocalizedText kConflict{u"Conflict", u"Konflik", u"冲突", u"衝突"};
inline constexpr LocalizedText kWait{u"Wait", u"Tunggu", u"等待", u"等待"};
inline constexpr LocalizedText kPullback{u"Pullback", u"Tarikan Balik", u"回调", u"回調"};
// The tooltip of the medal on a trade placed by staff rather than from a signal.
inline constexpr LocalizedText kPremiumTrade{u"Premium Trade", u"Dagangan Premium", u"高级交易", u"高級交易"};
inline constexpr LocalizedText kEarlyWatch{u"Early Watch", u"Pantauan Awal", u"早期观察", u"早期觀察"};

// Separators of composite labels, the same in every language.
inline constexpr QStringView kPrefixSeparator = u": ";
inline constexpr QStringView kMiddleDot = u" · ";

} // namespace vantorel::words

namespace vantorel {

// The shared words as one catalogue, for the completeness check.
CatalogueSpan commonWordEntries();

// "Not set", "Yes" and "No" in the given language: the texts that table cells show for an empty
// value and for booleans, and that a typed search is compared with.
QString notSetText(const AppLocalizations &language);
QString yesText(const AppLocalizations &language);
QString noText(const AppLocalizations &language);
// The language's word for "Error".
QString errorWord(const AppLocalizations &language);

} // namespace vantorel
