#pragma once

#include <functional>

#include <QColor>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QTimeZone>

#include "panels/forecast/forecast_page.h"
#include "panels/forecast/forecast_view_state.h"
#include "panels/forecast/forecast_table_layout.h"

namespace vantorel {

class AppLocalizations;
struct ThemeTokens;

// What every cell of a card reads besides its row: colours, language, the user's zone, and the
// view it is shown on.
struct ForecastCardContext
{
    const ThemeTokens &theme;
    const AppLocalizations &l10n;
    QTimeZone zone;
    QString zoneName;
    int view = 0; // 0 Forecast, 1 Trade risk, 2 Validation
    bool staff = false;
    QString bookFilter;
    // The trade filters of the Trade risk view, and what the response says beside its rows.
    ForecastViewState filters{};
    QJsonValue validationWindowDays;
    QJsonObject historicalResearch;
};

// "—", no colour, not bold, no tooltip, no key.
const ForecastTableCell &forecastDashCell();

using ForecastCellFunction = std::function<ForecastTableCell(const QJsonObject &value, int horizon)>;
// One cell per horizon: the dash for a horizon without a value or, when shadowOnly, whose value
// is not "SHADOW"; a cell without a tooltip of its own gets "label: text".
ForecastTableRow forecastMetricRow(const QString &label, const QList<int> &horizons,
                                   const ForecastRowsByHorizon &values, const ForecastCellFunction &cell,
                                   bool shadowOnly = true);

// Row tests.
bool isReadyForecastRow(const QJsonObject &row);
bool hasRollingEvidence(const QJsonObject &row);
bool isPreRefitResearch(const QJsonObject &row);
bool hasDriftWarning(const QJsonObject &row);
bool hasDataQuality(const QJsonObject &row);
bool anyRow(const ForecastRowsByHorizon &rows, const std::function<bool(const QJsonObject &)> &test);
// The larger of the count so far and the number of fold objects in the list.
int maxFoldCount(int soFar, const QJsonArray &folds);

// Source and target at exactly the horizon apart, a published row, a usable reference and median.
bool isForecastEstimateValid(const QJsonObject &row, int horizon);

// Rising above 0, falling below 0, muted otherwise (zero, none, not a number).
QColor signedChangeColor(const QJsonValue &value, const ThemeTokens &theme);
// "×F" after the range text when the row's calibration factor is above 1, with the widening
// sentence in the tooltip.
ForecastTableCell withRangeCalibration(const QJsonObject &row, const QString &range, const AppLocalizations &l10n);
// ▲/▼ and the absolute change in percent with three decimals; the dash when it cannot be made.
ForecastTableCell medianChangeWithArrow(const QJsonObject &row, const ThemeTokens &theme);
// The summary's evidence cell of one horizon.
ForecastTableCell forecastEvidenceCell(int horizon, const ForecastRowsByHorizon &shown,
                                       const ForecastRowsByHorizon &all, const ForecastCardContext &context);
QString reliabilityStatusLabel(const QJsonValue &status, const AppLocalizations &l10n);

// Cell operations of the details' sections.
ForecastTableCell referencePriceCell(const QJsonObject &row);
ForecastTableCell priceRangeCell(const QJsonObject &row, const AppLocalizations &l10n);
ForecastTableCell medianPriceCell(const QJsonObject &row, const ThemeTokens &theme);
ForecastTableCell medianChangeCell(const QJsonObject &row, const ThemeTokens &theme);
ForecastTableCell moveThresholdCell(const QJsonObject &row);
ForecastTableCell timestampCell(const QJsonObject &row, const QString &field, const QTimeZone &zone);
ForecastTableCell sourceCloseCell(const QJsonObject &row, const QTimeZone &zone);
ForecastTableCell targetTimeCell(const QJsonObject &row, const QTimeZone &zone, const ThemeTokens &theme);
ForecastTableCell closedCandlesCell(const QJsonObject &row);
ForecastTableCell sourceAgeCell(const QJsonObject &row);
ForecastTableCell maxFeatureZCell(const QJsonObject &row, const ThemeTokens &theme);

// Shared number texts of the evidence sections.
// "—" unless finite; else × 100 with one decimal and "%".
QString formatPercent1(const QJsonValue &value);
// Two numbers joined by " – ", each with three decimals, or two significant digits for a
// non-zero end below 0.001; "—" for anything but a list of exactly two numbers.
QString formatInterval(const QJsonValue &value);
// Rising when the low end is above 0, falling when the high end is below 0, muted otherwise.
QColor intervalTone(const QJsonValue &value, const ThemeTokens &theme);
// A small non-zero number with two significant digits, as toPrecision(2) writes it.
QString twoSignificantDigits(double value);
// A count or other plain value as it stands; "—" when absent.
QString plainValueText(const QJsonValue &value);

} // namespace vantorel
