/*
 * Turns the raw JSON codes and values of the registry into the labels, colours and numbers its
 * cards show. The functions keep no state: the language, the market colours and the muted colour
 * come in as arguments. Codes are compared through isCode(), and a value that matches none of them
 * falls through to the last return of its function, so an unknown or missing code still gets a
 * defined result.
 */
#include "admin/registry/forecast_registry_values.h"

#include <cmath>

#include <QJsonArray>

#include "admin/forecast_labels.h"
#include "foundation/session/session_values.h"
#include "foundation/settings/market_colors.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// The type counts as well as the spelling: "ok" is not "OK", and a number or null matches no code.
bool isCode(const QJsonValue &value, QStringView code)
{
    return value.isString() && value.toString() == code;
}
} // namespace

// A text of eight characters or fewer comes back whole; "a1b2c3d4e5" becomes "a1b2c3d4".
QString shortVersionText(const QJsonValue &version)
{
    return jsonTextForm(version).value_or(QString()).left(8);
}

QString forecastDriftLabel(const QJsonValue &status, const AppLocalizations &l)
{
    if (isCode(status, u"OK"))
        return l.pick(u"No drift", u"Tiada hanyutan", u"无漂移", u"無漂移");
    if (isCode(status, u"INPUT_SHIFT"))
        return l.pick(u"Input shift", u"Anjakan input", u"输入偏移", u"輸入偏移");
    if (isCode(status, u"INPUT_DRIFT"))
        return l.pick(u"Input drift", u"Hanyutan input", u"输入漂移", u"輸入漂移");
    if (isCode(status, u"PERFORMANCE_DRIFT"))
        return l.pick(u"Performance drift", u"Hanyutan prestasi", u"表现漂移", u"表現漂移");
    if (isCode(status, u"INSUFFICIENT_DATA"))
        return l.pick(u"Too little recent data", u"Data terkini terlalu sedikit", u"近期数据太少", u"近期資料太少");
    return l.pick(u"Not checked yet", u"Belum disemak", u"尚未检查", u"尚未檢查");
}

QColor forecastDriftColor(const QJsonValue &status, const MarketColors &colors, const QColor &muted)
{
    if (isCode(status, u"INPUT_SHIFT"))
        return kRegistryOrange;
    // Both colours are handed over because MarketColors decides which of them stands for falling.
    if (isCode(status, u"INPUT_DRIFT") || isCode(status, u"PERFORMANCE_DRIFT"))
        return colors.fallingColor(kRegistryGreen, kRegistryRed);
    return muted;
}

QString forecastRegistryEventLabel(const QJsonValue &eventType, const AppLocalizations &l)
{
    // "PROMISING" stays as it is in every language.
    if (isCode(eventType, u"PROMISING_GAINED"))
        return l.pick(u"Became PROMISING", u"Menjadi PROMISING", u"变为 PROMISING", u"變為 PROMISING");
    if (isCode(eventType, u"PROMISING_LOST"))
        return l.pick(u"Lost PROMISING", u"Hilang PROMISING", u"失去 PROMISING", u"失去 PROMISING");
    if (isCode(eventType, u"DRIFT_DETECTED"))
        return l.pick(u"Drift detected", u"Hanyutan dikesan", u"检测到漂移", u"偵測到漂移");
    if (isCode(eventType, u"DRIFT_CLEARED"))
        return l.pick(u"Drift cleared", u"Hanyutan berakhir", u"漂移已解除", u"漂移已解除");
    return jsonTextForm(eventType).value_or(u"null"_s);
}

// The order of the tests is the rule: a PROMISING horizon with PERFORMANCE_DRIFT returns the
// rising colour before its drift is looked at.
QColor registryHeaderChipColor(const QJsonObject &horizon, const MarketColors &colors, const QColor &muted)
{
    if (isCode(horizon.value(u"quality"_s), u"PROMISING"))
        return colors.risingColor(kRegistryGreen, kRegistryRed);
    const QJsonValue drift = horizon.value(u"drift_status"_s);
    if (isCode(drift, u"INPUT_DRIFT") || isCode(drift, u"PERFORMANCE_DRIFT"))
        return colors.fallingColor(kRegistryGreen, kRegistryRed);
    if (isCode(drift, u"INPUT_SHIFT"))
        return kRegistryOrange;
    return muted;
}

QStringList failingCheckLabels(const QJsonObject &horizon, const AppLocalizations &language)
{
    QStringList labels;
    for (const QJsonValue &failure : horizon.value(u"failures"_s).toArray())
        labels.append(forecastCheckLabel(failure, language));
    // Comparing with QJsonValue(false) keeps a missing or null `advantage_established` apart from
    // a real false; toBool() would treat them alike. So
    // {"quality":"X","advantage_established":false} without failures gives one label, and the same
    // object without the flag gives none.
    if (labels.isEmpty() && !isCode(horizon.value(u"quality"_s), u"PROMISING")
        && horizon.value(u"advantage_established"_s) == QJsonValue(false))
        labels.append(forecastCheckLabel(QJsonValue(u"ADVANTAGE_INTERVAL"_s), language));
    return labels;
}

std::optional<qint64> horizonMinutesOf(const QJsonValue &minutes)
{
    if (!minutes.isDouble())
        return std::nullopt;
    const double value = minutes.toDouble();
    // 60.0 passes and 60.5 does not. Infinity equals its own floor, hence the separate finite
    // test. Up to 1e15 a double holds each whole number exactly, so the cast below neither
    // overflows nor rounds.
    if (!std::isfinite(value) || value != std::floor(value) || std::abs(value) > 1e15)
        return std::nullopt;
    return qint64(value);
}

QString registryPlainText(const QJsonValue &value)
{
    return jsonTextForm(value).value_or(u"—"_s);
}

} // namespace vantorel
