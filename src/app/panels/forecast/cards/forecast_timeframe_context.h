#pragma once

#include <optional>

#include "panels/forecast/cards/forecast_card_sections.h"

namespace vantorel {

// "Closed Weekly / Daily / 12H context" from the first row (of all the coin's rows) that carries
// a non-empty context, with the notice on whether any model uses such inputs; none without one.
std::optional<ForecastSectionBlock> buildHigherTimeframeContext(const ForecastCardRows &rows,
                                                                const ForecastCardContext &context);
QString collectionStatusLabel(const QJsonValue &code, const AppLocalizations &l10n);

} // namespace vantorel
