/*
 * Turns loosely typed response values into the texts, limits and colours that panels show. Missing
 * or unusable input gets a fallback instead of an error.
 */
#include "panels/evidence/evidence_values.h"

#include <cmath>
#include <limits>

#include <QJsonValue>

#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {

QString shortTimestampLabel(const QVariant &value)
{
    const QString text = value.isNull() ? QString() : value.toString();
    // Sixteen characters is the shortest text that fills the slice below: 5 skipped plus 11 kept.
    if (text.size() < 16)
        return text;
    return text.mid(5, 11);
}

int summaryTopLimit(const std::optional<QJsonObject> &response)
{
    constexpr int kDefault = 10;
    if (!response)
        return kDefault;
    const QJsonValue limit = response->value(u"summary_top_limit"_s);
    // The negated comparison sends NaN to the default as well.
    if (!limit.isDouble() || !(limit.toDouble() > 0))
        return kDefault;
    // The fraction is cut off, so 12.9 gives 12. Huge numbers stop at the int maximum, because
    // converting them to int would be undefined.
    const double whole = std::trunc(limit.toDouble());
    return whole >= double(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max() : int(whole);
}

QColor sideColor(const QString &side, const MarketColors &colors)
{
    static const QColor green(76, 175, 80);
    static const QColor red(255, 82, 82);
    if (side == u"BULLISH")
        return colors.risingColor(green, red);
    if (side == u"BEARISH")
        return colors.fallingColor(green, red);
    return QColor(255, 143, 0);
}

QString timeframeOf(const QJsonObject &row)
{
    const QJsonValue value = row.value(u"timeframe"_s);
    if (value.isUndefined() || value.isNull())
        return {};
    return value.toVariant().toString();
}

QString noDataLabel(const AppLocalizations &language)
{
    return language.pick(u"No data available", u"Tiada data tersedia", u"暂无数据", u"暫無資料");
}

} // namespace vantorel
