/*
 * Supplies common inputs for forecast card tests: JSON rows written as text, the label functions
 * that the cards look up, and a card context with fixed theme and zone. installForecastLabels()
 * sets shared access functions, so a test class calls it once before it reads labels.
 */
#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include "admin/forecast_labels.h"
#include "foundation/settings/theme_tokens.h"
#include "l10n/app_localizations.h"
#include "panels/forecast/cards/forecast_card_cells.h"
#include "panels/forecast/cards/forecast_card_sections.h"
#include "panels/forecast/forecast_label_access.h"

namespace vantorel::test {

// Malformed text, or JSON that is not an object, gives an empty object and no error, so a typing
// slip in a literal shows up as a row without fields.
inline QJsonObject jsonObject(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// The console's wording, as the root hands it down.
inline void installForecastLabels()
{
    setForecastLabelAccess({
        .horizonText = [](qint64 minutes) { return formatHorizonMinutes(minutes); },
        .decimal3 = [](const QJsonValue &value) { return formatDecimal3(value); },
        .qualityLabel = [](const QJsonValue &code, const AppLocalizations &l10n) { return forecastQualityLabel(code, l10n); },
        .checkLabel = [](const QJsonValue &code, const AppLocalizations &l10n) { return forecastCheckLabel(code, l10n); },
        .variantLabel = [](const QJsonValue &code, const AppLocalizations &l10n) { return forecastVariantLabel(code, l10n); },
    });
}

// A card's context on the dark theme in English, UTC.
inline ForecastCardContext cardContext(bool staff = true, int view = 0, const QString &book = {},
                                       const AppLocalizations &l10n = AppLocalizations::english())
{
    return ForecastCardContext{.theme = darkTheme(), .l10n = l10n, .zone = QTimeZone::utc(), .zoneName = QStringLiteral("UTC"),
                               .view = view, .staff = staff, .bookFilter = book};
}

// A published 60-minute row: source and target one hour apart, reference 100, median 98.5.
inline QJsonObject readyRow()
{
    // The two instants differ by 3600000 ms, which is 60 × 60000. There is no drift or reliability
    // object; tests add them where needed.
    return jsonObject(R"({"symbol":"BTCUSDT","horizon_minutes":60,"status":"SHADOW",
        "source_at_ms":1700000000000,"target_at_ms":1700003600000,"computed_at_ms":1700000100000,
        "reference_price":100,"price_range":{"low":97,"median":98.5,"high":101},
        "probabilities":{"UP":0.2,"DOWN":0.5,"SIDEWAYS":0.3},"model_quality":"PROMISING"})");
}

} // namespace vantorel::test
