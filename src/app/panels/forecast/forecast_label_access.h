#pragma once

#include <functional>

#include <QJsonValue>
#include <QString>

namespace vantorel {

class AppLocalizations;

// The administration console's forecast wording that the panel shows, handed down by the root
// (the panels may not include the console).
struct ForecastLabelAccess
{
    std::function<QString(qint64 minutes)> horizonText; // 240 -> "4h"
    std::function<QString(const QJsonValue &value)> decimal3; // 0.25 -> "0.250"
    std::function<QString(const QJsonValue &code, const AppLocalizations &l10n)> qualityLabel;
    std::function<QString(const QJsonValue &code, const AppLocalizations &l10n)> checkLabel;
    std::function<QString(const QJsonValue &code, const AppLocalizations &l10n)> variantLabel;
};

void setForecastLabelAccess(ForecastLabelAccess access);
// The column heading of a horizon; the bare minutes until the root has handed the rule down.
QString forecastHorizonText(qint64 minutes);
// Until the root hands the console's rules down: three decimals, and codes as they stand.
QString forecastDecimal3(const QJsonValue &value);
QString forecastQualityText(const QJsonValue &code, const AppLocalizations &l10n);
QString forecastCheckText(const QJsonValue &code, const AppLocalizations &l10n);
QString forecastVariantText(const QJsonValue &code, const AppLocalizations &l10n);

} // namespace vantorel
