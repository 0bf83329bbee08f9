#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include "panels/forecast/forecast_view_state.h"

namespace vantorel {

// The on-device filter of forecast rows: the same tests the backend applies, so that what is
// shown always matches the filters on screen. `view` holds the tab and the filter texts.
bool forecastRowMatches(const ForecastViewState &view, bool staff, const QJsonObject &row);

// Empty passes; else a published row with validation beating the named baseline.
bool passesValidationMetric(const QJsonObject &row, const QString &metric);
// Empty passes; else a leading direction and some probability at or above the minimum.
bool meetsMinimumProbability(const QJsonObject &row, const QString &minimum);
// With only a book chosen, a coin still shows when its shadow baseline lists the book.
bool bookOnlyMatch(const ForecastViewState &view, const QJsonObject &row);

// "rates" holds finite stop_first, target_first and unresolved.
bool hasAnalogueRates(const QJsonObject &entry);
bool tradeRiskMatchesFilters(const ForecastViewState &view, const QJsonObject &entry);
// The row's trade-risk entries (objects only) that pass the trade filters, in list order.
QList<QJsonObject> filteredTradeRisks(const ForecastViewState &view, const QJsonObject &row);

} // namespace vantorel
