#pragma once

#include "panels/forecast/cards/forecast_card_sections.h"

namespace vantorel {

// "Forecast reliability — published outcomes" over the shown rows and its two notices; nothing
// when no shown row carries a "reliability" object.
ForecastBlocks buildForecastReliability(const ForecastCardRows &rows, const ForecastCardContext &context);
// The reason lines of one row's grade, duplicates dropped, in list order.
QStringList reliabilityReasonLines(const QJsonObject &row, const AppLocalizations &l10n);

} // namespace vantorel
