#pragma once

#include <optional>

#include <QString>
#include <QVariant>

#include "l10n/app_localizations.h"

namespace vantorel {

// The label of one stored cell of the backend's state tables, chosen by table and column; none
// when no family fits or the family has no label for the value (callers then show the stored text).
std::optional<QString> localizeTableCell(const AppLocalizations &language, const std::optional<QString> &table,
                                         const QString &column, const QVariant &value);

// Trimmed, upper case, every "-" and "/" as "_", and every run of white space as one "_".
QString normalizeCodeKey(const QString &text);

// The code families; each takes a code in key form (or a stored text where named) and gives a
// label or none.
std::optional<QString> strategySignalLabel(const AppLocalizations &language, const QString &key);
std::optional<QString> strategyExitReasonLabel(const AppLocalizations &language, const QString &key);
std::optional<QString> collapseStatusLabel(const AppLocalizations &language, const QString &key);
// A comma-separated list of reversal items; a piece without a label stays as written.
QString reversalItemsText(const AppLocalizations &language, const QString &text);
std::optional<QString> reversalItemLabel(const AppLocalizations &language, const QString &key);
std::optional<QString> macdPresetLabel(const AppLocalizations &language, const QString &key);
std::optional<QString> macdActionLabel(const AppLocalizations &language, const QString &key);
std::optional<QString> macdSetupLabel(const AppLocalizations &language, const QString &key);
std::optional<QString> macdSourceLabel(const AppLocalizations &language, const QString &key);
// "MACD_NEUTRAL", or "MACD_" + stage + "_" + state: "Confirm: Bullish Pullback".
std::optional<QString> macdTagLabel(const AppLocalizations &language, const QString &key);
std::optional<QString> macdStateLabel(const AppLocalizations &language, const QString &key);
std::optional<QString> macdRoleLabel(const AppLocalizations &language, const QString &key);
std::optional<QString> trendLabel(const AppLocalizations &language, const QString &key);
std::optional<QString> intradayTrendLabel(const AppLocalizations &language, const QString &key);
std::optional<QString> trendStatusLabel(const AppLocalizations &language, const QString &key);
std::optional<QString> evidenceSourceLabel(const AppLocalizations &language, const QString &key);
std::optional<QString> riskContextLabel(const AppLocalizations &language, const QString &key);
std::optional<QString> tdContextLabel(const AppLocalizations &language, const QString &key);
// The stored collapse action sentence (any letter case and spacing).
std::optional<QString> collapseActionLabel(const AppLocalizations &language, const QString &text);

} // namespace vantorel
