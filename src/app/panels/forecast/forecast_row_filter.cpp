/*
 * Decides on the device which forecast rows stay visible under the current filters.
 * forecastRowMatches runs the tests shared by the tabs (symbol, horizon, quality, readiness) and
 * then branches: one tab compares validation figures, one looks into the row's trade risks, and
 * the remaining one tests direction and probability. An empty filter text lets a row through. The
 * functions keep no state, so the result depends only on the view, the staff flag and the row.
 */
#include "panels/forecast/forecast_row_filter.h"

#include <algorithm>
#include <cmath>

#include <QJsonArray>

#include "panels/forecast/forecast_formats.h"
#include "panels/forecast/forecast_rows.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr int kTradeRiskTab = 1;
constexpr int kValidationTab = 2;

bool isFinite(const QJsonValue &value)
{
    return value.isDouble() && std::isfinite(value.toDouble());
}

// Gives the horizon as the text the filter holds: the number 60 becomes "60" and a text stays as
// it is. Other types give an empty text, which equals no filter that is set.
QString horizonText(const QJsonObject &row)
{
    const QJsonValue minutes = rowHorizonMinutes(row);
    if (minutes.isDouble())
        return QString::number(static_cast<qint64>(minutes.toDouble()));
    return minutes.toString();
}

int tabIndex(const ForecastViewState &view)
{
    // The result indexes the per-tab quality and readiness filters, so it has to stay in range: 5
    // reads as 2 and -1 as 0.
    return std::clamp(view.tab, 0, 2);
}
} // namespace

bool forecastRowMatches(const ForecastViewState &view, bool staff, const QJsonObject &row)
{
    if (!view.symbol.isEmpty() && row.value(u"symbol"_s) != QJsonValue(view.symbol))
        return false;
    if (!view.horizon.isEmpty() && horizonText(row) != view.horizon)
        return false;
    const int tab = tabIndex(view);
    const QString &quality = view.quality[tab];
    if (staff && !quality.isEmpty()) {
        const QJsonValue value = row.value(u"model_quality"_s);
        // A row that names no quality counts as INSUFFICIENT_EVIDENCE, so choosing that filter
        // finds it too.
        const QJsonValue rowQuality = value.isUndefined() || value.isNull() ? QJsonValue(u"INSUFFICIENT_EVIDENCE"_s)
                                                                             : value;
        if (rowQuality != QJsonValue(quality))
            return false;
    }
    const QString &readiness = view.readiness[tab];
    // "ready" keeps the rows with status SHADOW; another non-empty value keeps exactly the rest.
    if (!readiness.isEmpty() && (row.value(u"status"_s) == QJsonValue(u"SHADOW"_s)) != (readiness == u"ready"))
        return false;
    if (tab == kValidationTab)
        return passesValidationMetric(row, view.validationMetric);
    if (tab == kTradeRiskTab) {
        const bool tradeFilter = !view.book.isEmpty() || !view.tradeDirection.isEmpty()
                                 || !view.tradeTimeframe.isEmpty() || !view.riskAvailability.isEmpty();
        // A row needs a matching entry only when a trade filter is set; without one, coins that
        // have no trade risks stay listed. When no entry matches, a lone book filter may still
        // find the coin in its baseline.
        if (tradeFilter && filteredTradeRisks(view, row).isEmpty())
            return bookOnlyMatch(view, row);
        return true;
    }
    if (!view.direction.isEmpty() && leadingForecastDirection(row) != view.direction)
        return false;
    return meetsMinimumProbability(row, view.minimumProbability);
}

bool passesValidationMetric(const QJsonObject &row, const QString &metric)
{
    if (metric.isEmpty())
        return true;
    if (row.value(u"status"_s) != QJsonValue(u"SHADOW"_s) || !row.value(u"validation"_s).isObject())
        return false;
    const QJsonObject validation = row.value(u"validation"_s).toObject();
    // Both figures must be finite, and a tie does not pass: 0.20 against a baseline of 0.25
    // matches, 0.25 against 0.25 does not.
    const auto below = [&validation](const QString &value, const QString &baseline) {
        const QJsonValue a = validation.value(value);
        const QJsonValue b = validation.value(baseline);
        return isFinite(a) && isFinite(b) && a.toDouble() < b.toDouble();
    };
    const QJsonValue coverage = validation.value(u"interval_coverage"_s);
    if (metric == u"brier")
        return below(u"brier"_s, u"baseline_brier"_s);
    if (metric == u"mae")
        return below(u"return_mae_pct"_s, u"no_change_mae_pct"_s);
    // Exactly 0.8 counts as high, so a finite coverage falls under one of the two choices and not
    // both.
    if (metric == u"coverage_high")
        return isFinite(coverage) && coverage.toDouble() >= 0.8;
    if (metric == u"coverage_low")
        return isFinite(coverage) && coverage.toDouble() < 0.8;
    // An unknown metric name hides the row instead of letting it through.
    return false;
}

bool meetsMinimumProbability(const QJsonObject &row, const QString &minimum)
{
    if (minimum.isEmpty())
        return true;
    if (leadingForecastDirection(row).isEmpty())
        return false;
    bool ok = false;
    // The text is compared as it stands, without a percent conversion. One that is not a number
    // hides the row.
    const double threshold = minimum.trimmed().toDouble(&ok);
    if (!ok)
        return false;
    const QJsonObject probabilities = mapFieldOrEmpty(row, u"probabilities"_s);
    // The probability that reaches the minimum need not be that of the leading direction. With a
    // minimum of "0.6", 0.6 itself passes.
    for (auto it = probabilities.begin(); it != probabilities.end(); ++it) {
        if (isFinite(it.value()) && it.value().toDouble() >= threshold)
            return true;
    }
    return false;
}

bool bookOnlyMatch(const ForecastViewState &view, const QJsonObject &row)
{
    // The baseline yields book keys alone, so it cannot answer a direction, timeframe or
    // availability filter; with one of those set, the row needs a real entry.
    if (view.book.isEmpty() || !view.tradeDirection.isEmpty() || !view.tradeTimeframe.isEmpty()
        || !view.riskAvailability.isEmpty())
        return false;
    return shadowBaselineOf(row).contains(view.book);
}

bool hasAnalogueRates(const QJsonObject &entry)
{
    if (!entry.value(u"rates"_s).isObject())
        return false;
    const QJsonObject rates = entry.value(u"rates"_s).toObject();
    return isFinite(rates.value(u"stop_first"_s)) && isFinite(rates.value(u"target_first"_s))
           && isFinite(rates.value(u"unresolved"_s));
}

bool tradeRiskMatchesFilters(const ForecastViewState &view, const QJsonObject &entry)
{
    if (!view.book.isEmpty() && entry.value(u"book_key"_s) != QJsonValue(view.book))
        return false;
    if (!view.tradeDirection.isEmpty() && entry.value(u"direction"_s) != QJsonValue(view.tradeDirection))
        return false;
    if (!view.tradeTimeframe.isEmpty() && entry.value(u"timeframe"_s) != QJsonValue(view.tradeTimeframe))
        return false;
    // "available" keeps entries with complete rates, another non-empty value those without.
    if (!view.riskAvailability.isEmpty() && hasAnalogueRates(entry) != (view.riskAvailability == u"available"))
        return false;
    return true;
}

QList<QJsonObject> filteredTradeRisks(const ForecastViewState &view, const QJsonObject &row)
{
    QList<QJsonObject> entries;
    for (const QJsonValue &entry : row.value(u"trade_risks"_s).toArray()) {
        if (entry.isObject() && tradeRiskMatchesFilters(view, entry.toObject()))
            entries.append(entry.toObject());
    }
    return entries;
}

} // namespace vantorel
