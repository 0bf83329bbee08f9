#include "panels/scanner/intelligence/scanner_leaders.h"

#include <algorithm>
#include <cmath>

#include <QVariant>

#include "alerts/stringify_value.h"
#include "alerts/to_int_loose.h"
#include "foundation/values/value_readers.h"
#include "panels/scanner/scanner_json_lists.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
const QString kAll = u"ALL"_s;

double numberOf(const QJsonObject &row, const QString &key)
{
    return asDoubleOrZero(QVariant(row.value(key)));
}

QString textOf(const QJsonObject &row, const QString &key)
{
    return stringifyValue(QVariant(row.value(key)));
}

// The count member an event filter needs above 0; none for a filter that passes every row.
QString eventCountKey(const QString &event)
{
    if (event == u"EARLY")
        return u"early_count"_s;
    if (event == u"WATCH")
        return u"watch_count"_s;
    if (event == u"BREAKOUT")
        return u"breakout_count"_s;
    if (event == u"CONFIRMED")
        return u"confirmed_count"_s;
    if (event == u"FAILED")
        return u"failed_count"_s;
    return {};
}

QString sortKey(const QString &leaderSort)
{
    if (leaderSort == u"confidence")
        return u"confidence"_s;
    if (leaderSort == u"stability")
        return u"stability"_s;
    if (leaderSort == u"breakout")
        return u"breakout_count"_s;
    return u"confirmed_count"_s;
}
} // namespace

bool leaderMatchesFilters(const LeaderFilters &filters, const QJsonObject &row)
{
    if (filters.rotationSymbolFilter != kAll && textOf(row, u"symbol"_s) != filters.rotationSymbolFilter)
        return false;
    if (filters.direction != kAll && textOf(row, u"direction"_s).toUpper() != filters.direction)
        return false;
    // Written so that a confidence of NaN passes, as the comparison below it would fail.
    if (numberOf(row, u"confidence"_s) < filters.minimumConfidence)
        return false;
    const QString countKey = eventCountKey(filters.event);
    return countKey.isEmpty() || toIntLoose(QVariant(row.value(countKey))) > 0;
}

int compareLeaders(const LeaderFilters &filters, const QJsonObject &a, const QJsonObject &b)
{
    const QString key = sortKey(filters.leaderSort);
    const double valueA = numberOf(a, key);
    const double valueB = numberOf(b, key);
    // NaN ranks above every number, so the order stays a total one.
    const bool nanA = std::isnan(valueA);
    const bool nanB = std::isnan(valueB);
    if (nanA != nanB)
        return nanA ? -1 : 1;
    if (valueA > valueB)
        return -1;
    if (valueA < valueB)
        return 1;
    return QString::compare(textOf(a, u"symbol"_s), textOf(b, u"symbol"_s));
}

QList<QJsonObject> filteredLeaders(const LeaderFilters &filters, const std::optional<QJsonObject> &data, bool limit)
{
    if (!data)
        return {};
    QList<QJsonObject> rows = rowsOf(data->value(u"leaderboard"_s));
    rows.removeIf([&filters](const QJsonObject &row) { return !leaderMatchesFilters(filters, row); });
    std::stable_sort(rows.begin(), rows.end(), [&filters](const QJsonObject &a, const QJsonObject &b) {
        return compareLeaders(filters, a, b) < 0;
    });
    if (limit && rows.size() > filters.leaderLimit)
        rows.resize(std::max(filters.leaderLimit, 0));
    return rows;
}

QJsonObject funnelForFilter(const LeaderFilters &filters, const std::optional<QJsonObject> &data)
{
    if (!data)
        return {};
    if (filters.rotationSymbolFilter == kAll)
        return data->value(u"funnel"_s).toObject();
    return data->value(u"funnel_by_symbol"_s).toObject().value(filters.rotationSymbolFilter).toObject();
}

} // namespace vantorel
