#pragma once

#include "panels/forecast/cards/forecast_card_sections.h"

namespace vantorel {

enum class ForecastCardBorder { Warning, Primary, Ordinary };

// What one card holds: its border, the blocks under the header, and whether a "Details &
// evidence" tile follows them (its blocks are made when it first opens).
struct ForecastCardPlan
{
    ForecastCardBorder border = ForecastCardBorder::Ordinary;
    ForecastBlocks body;
    bool details = false;
};

ForecastCardPlan planForecastCard(const ForecastCardRows &rows, const ForecastCardContext &context);
// The staff blocks: readiness, reliability, paper books, then what the view adds.
ForecastBlocks forecastCardBlocks(const ForecastCardRows &rows, const ForecastCardContext &context);
// The horizon filter's one horizon when it reads as one, else the offered horizons.
QList<int> forecastCardHorizons(const QList<int> &offered, const QString &horizonFilter);
QString forecastDetailsStorageKey(const QString &symbol);

} // namespace vantorel
