/*
 * Holds one process-wide set of wording functions and routes each label request through it. A
 * request whose function is not set falls back to a plain rendering, so views can ask before the
 * set is installed.
 */
#include "panels/forecast/forecast_label_access.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
ForecastLabelAccess &access()
{
    static ForecastLabelAccess value;
    return value;
}

// Fallback for the three code labels: the code itself, or a dash when it is not a string.
QString codeText(const QJsonValue &code)
{
    return code.isString() ? code.toString() : u"\u2014"_s;
}
} // namespace

void setForecastLabelAccess(ForecastLabelAccess value)
{
    // Replaces the whole set, so a member left empty returns to its fallback.
    access() = std::move(value);
}

QString forecastHorizonText(qint64 minutes)
{
    // Calling an empty std::function throws, hence the test before the call.
    return access().horizonText ? access().horizonText(minutes) : QString::number(minutes);
}

QString forecastDecimal3(const QJsonValue &value)
{
    if (access().decimal3)
        return access().decimal3(value);
    return value.isDouble() && std::isfinite(value.toDouble()) ? QString::number(value.toDouble(), 'f', 3)
                                                               : u"\u2014"_s;
}

QString forecastQualityText(const QJsonValue &code, const AppLocalizations &l10n)
{
    return access().qualityLabel ? access().qualityLabel(code, l10n) : codeText(code);
}

QString forecastCheckText(const QJsonValue &code, const AppLocalizations &l10n)
{
    return access().checkLabel ? access().checkLabel(code, l10n) : codeText(code);
}

QString forecastVariantText(const QJsonValue &code, const AppLocalizations &l10n)
{
    return access().variantLabel ? access().variantLabel(code, l10n) : codeText(code);
}

} // namespace vantorel
