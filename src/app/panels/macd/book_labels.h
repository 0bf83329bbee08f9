#pragma once

#include <optional>

#include <QString>
#include <QStringView>

namespace vantorel {

class AppLocalizations;

// The words of a shadow book's label, shared by every screen that names a book from its key or
// its fields. Each screen has its own rules for which parts it shows.

// "SMC sweep + order block retest · 15m": the whole label of the SMC preset.
QString smcBookLabel(const AppLocalizations &l10n);
// The label of a built-in preset key, or none for any other key.
std::optional<QString> knownShadowPresetLabel(QStringView presetKey, const AppLocalizations &l10n);
// "Cross", "Slope Turn"; any other trigger code as it stands.
QString shadowTriggerLabel(const QString &trigger, const AppLocalizations &l10n);
QString shadowScannerLabel(bool relaxed, const AppLocalizations &l10n);
// "SHORT only", or with a ratio "SHORT only, volume > N×".
QString shadowShortLabel(const std::optional<QString> &ratio, const AppLocalizations &l10n);

enum class ShadowFlag { NoNeutralGuard, NoDirectionCheck, TrailingLive, BtcDirection, BearDivergence, TrendSplit };
QString shadowFlagLabel(ShadowFlag flag, const AppLocalizations &l10n);

// Parts that carry a number, inserted as the text given.
enum class ShadowValuePart { Pullback, Lateness, TrailingAtr, TrailingR, BtcTrend, DayStop };
QString shadowValueLabel(ShadowValuePart part, const QString &value, const AppLocalizations &l10n);

} // namespace vantorel
