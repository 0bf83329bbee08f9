/*
 * Turns analysis rows into what the chart and its info box show. One function builds two series,
 * one value per row at the row's own index, with the axis range, grid step and title spacing taken
 * from them; the others format the left axis titles and the styled lines for a single row. Nothing
 * is kept between calls.
 */
#include "panels/evidence/price_oi/price_oi_chart_data.h"

#include <algorithm>
#include <cmath>

#include "foundation/values/fixed_decimals.h"
#include "l10n/app_localizations.h"
#include "l10n/direction_labels.h"
#include "panels/evidence/evidence_values.h"
#include "panels/evidence/price_oi/price_oi_labels.h"
#include "panels/evidence/price_oi/price_oi_texts.h"

using namespace Qt::StringLiterals;

namespace vantorel {

PriceOiChartData priceOiChartData(const QList<QJsonObject> &rows, const MarketColors &colors)
{
    PriceOiChartData data;
    const qsizetype n = rows.size();
    data.price.reserve(std::size_t(n));
    data.oi.reserve(std::size_t(n));
    double largest = 1;
    for (qsizetype i = 0; i < n; ++i) {
        const QJsonObject &row = rows[i];
        const double price = parseDoubleLoose(row.value(u"price_change_pct"_s).toVariant());
        const double oi = parseDoubleLoose(row.value(u"oi_change_pct"_s).toVariant());
        data.price.push_back(price);
        data.oi.push_back(oi);
        // An infinite change would stretch the range to infinity, so it is left out here; it stays
        // in the series to keep indices equal to row numbers.
        if (std::isfinite(price))
            largest = std::max(largest, std::abs(price));
        if (std::isfinite(oi))
            largest = std::max(largest, std::abs(oi));
        if (row.value(u"regime_changed"_s) == QJsonValue(true))
            data.regimeDots.emplace_back(int(i),
                                         marketActionTone(priceOiTextOrEmpty(row.value(u"market_action"_s)), colors));
    }
    data.range = 1.2 * largest;
    data.gridStep = data.range / 2;
    // One row or none would give 0 or -1; the floor of 1 keeps the x axis from collapsing.
    data.xMax = std::max<double>(double(n - 1), 1);
    // Integer form of rounding n / 4 up: 9 rows give 12 / 4 = 3, and no rows give 0, raised to 1.
    data.titleEvery = std::max<int>(1, int((n + 3) / 4));
    return data;
}

QString leftPercentTitle(double value)
{
    return formatFixed(value, std::abs(value) < 10 ? 1 : 0) + u'%';
}

QList<PriceOiInfoLine> chartInfoLines(const AppLocalizations &language, const QJsonObject &row,
                                      const MarketColors &colors)
{
    const QString action = priceOiTextOrEmpty(row.value(u"market_action"_s));
    const QJsonValue cvd = row.value(u"cvd_direction"_s);
    const QString cvdText = priceOiTextOrEmpty(cvd).isEmpty() ? u"-"_s : directionLabel(language, cvd.toVariant());
    PriceOiInfoLine third{{priceOiTexts::cvdConfirmation(language) + u": "_s, std::nullopt, false},
                          {cvdText, biasTone(cvd, colors), true}};
    if (row.value(u"cvd_confirmed"_s) == QJsonValue(true))
        third.append({u" ✓"_s, std::nullopt, false});
    return {{{priceOiTexts::priceChange(language) + u": "_s + formatChangePercent(row.value(u"price_change_pct"_s))
                  + u"  "_s + priceOiTexts::oiChange(language) + u": "_s
                  + formatChangePercent(row.value(u"oi_change_pct"_s)),
              std::nullopt, false}},
            {{marketActionLabel(language, row.value(u"market_action"_s)), marketActionTone(action, colors), true}},
            third};
}

} // namespace vantorel
