#pragma once

#include <QJsonValue>
#include <QString>

namespace vantorel {

class AppLocalizations;

// The forecast vocabulary as every forecast screen words it. A code matches only as text equal to
// it, letter for letter; anything else takes the fallback.

// "PROMISING", "NO_EDGE"; anything else reads as insufficient evidence.
QString forecastQualityLabel(const QJsonValue &quality, const AppLocalizations &l10n);
// A failing evaluation check; an unknown code is shown as it stands ("null" when missing).
QString forecastCheckLabel(const QJsonValue &check, const AppLocalizations &l10n);
// A model variant; an unknown one is an em dash.
QString forecastVariantLabel(const QJsonValue &variant, const AppLocalizations &l10n);

// 1440 -> "1d", 240 -> "4h", 90 -> "90m"; the same units in every language.
QString formatHorizonMinutes(qint64 minutes);
// A finite number with three decimals, ties away from zero; anything else is an em dash.
QString formatDecimal3(const QJsonValue &value);

} // namespace vantorel
