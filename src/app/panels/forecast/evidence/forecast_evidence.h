#pragma once

#include <optional>

#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QString>

#include "panels/forecast/cards/forecast_card_sections.h"

namespace vantorel {

class AppLocalizations;
struct ThemeTokens;

// The object a row's evidence cells read: the block under the key, or the fold-th object of the
// block's walk_forward list (an empty object when there are not that many).
QJsonObject evidenceValues(const QJsonObject &row, const QString &blockKey, std::optional<int> fold = std::nullopt);

// The metric rows of one evidence section: held-out (no fold, not forward), fold, or forward.
QList<ForecastTableRow> buildEvidenceRows(const ForecastRowsByHorizon &rows, const QList<int> &horizons,
                                          const QString &blockKey, const ForecastCardContext &context,
                                          std::optional<int> fold = std::nullopt, bool forward = false);

// Whole days of the rolling window: the first row with a positive window_days, else the
// response's validation_window_days, else 14.
int forwardPolicyWindowDays(const ForecastRowsByHorizon &rows, const QJsonValue &validationWindowDays);

QString foldFailureLabel(const QJsonValue &code, const AppLocalizations &l10n);
QString calibrationStatusLabel(const QJsonObject &values, const AppLocalizations &l10n);
QString evidenceFailureText(const QJsonObject &failure, const AppLocalizations &l10n);
// Rising below the baseline, falling above it, muted otherwise.
QColor lowerIsBetterColor(const QJsonValue &value, const QJsonValue &baseline, const ThemeTokens &theme);
// A percentage with three decimals and "%"; "—" unless finite.
QString formatDecimalPercent(const QJsonValue &value);

// The card's fold count: the most fold objects any horizon's shown row holds.
int forecastFoldCount(const ForecastCardRows &rows);
// Notices, held-out, folds, current and rolling forward sections of a card's Validation view.
ForecastBlocks buildValidationSequence(const ForecastCardRows &rows, const ForecastCardContext &context);

} // namespace vantorel
