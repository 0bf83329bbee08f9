#pragma once

#include "panels/forecast/cards/forecast_card_blocks.h"
#include "panels/forecast/cards/forecast_card_cells.h"

namespace vantorel {

// One coin's rows as a card reads them: the columns, the rows that pass the filters and all of
// them, by horizon.
struct ForecastCardRows
{
    QString symbol;
    QList<int> horizons;
    ForecastRowsByHorizon shown;
    ForecastRowsByHorizon all;
};

// "Forecast summary" and its notice.
ForecastBlocks buildForecastSummary(const ForecastCardRows &rows, const ForecastCardContext &context);
// "Direction probabilities" and its remark.
ForecastBlocks buildDirectionProbabilities(const ForecastCardRows &rows, const ForecastCardContext &context);
// The readiness, research-quality and research-checks lines.
QList<ForecastTableRow> buildDataReadinessCard(const ForecastCardRows &rows, const ForecastCardContext &context);
// "Price estimates" and "Data timing & quality" (staff, Forecast view, some row ready).
ForecastSectionBlock buildPriceEstimates(const ForecastCardRows &rows, const ForecastCardContext &context);
ForecastSectionBlock buildDataTiming(const ForecastCardRows &rows, const ForecastCardContext &context);

// Labels that carry the zone name.
QString targetTimeLabel(const ForecastCardContext &context);
QString sourceCloseLabel(const ForecastCardContext &context);

} // namespace vantorel
