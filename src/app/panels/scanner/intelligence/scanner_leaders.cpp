#include "panels/scanner/intelligence/scanner_leaders.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QVariant>

#include "alerts/stringify_value.h"
#include "alerts/to_int_loose.h"
#include "foundation/values/value_readers.h"
#include "panels/scanner/scanner_json_lists.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
const QString kAll = u"ALL"_s;

// JSON numbers and texts are read directly: the shared readers give the same and cost more.
double numberOf(const QJsonValue &value)
{
    return value.isDouble() ? value.toDouble() : asDoubleOrZero(QVariant(value));
}

QString textOf(const QJsonValue &value)
{
    return value.isString() ? value.toString() : stringifyValue(QVariant(value));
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

// A row with what it is ordered by, read once rather than at every comparison.
struct Ranked
{
    double value = 0;
    QString symbol;
    QJsonObject row;
};

Ranked rankedOf(const QString &key, QJsonObject row)
{
    return {numberOf(row.value(key)), textOf(row.value(u"symbol"_s)), std::move(row)};
}

int compareRanked(const Ranked &a, const Ranked &b)
{
    // NaN ranks above every number, so the order stays a total one.
    const bool nanA = std::isnan(a.value);
    const bool nanB = std::isnan(b.value);
    if (nanA != nanB)
        return nanA ? -1 : 1;
    if (a.value > b.value)
        return -1;
    if (a.value < b.value)
        return 1;
    return QString::compare(a.symbol, b.symbol);
}
} // namespace

bool leaderMatchesFilters(const LeaderFilters &filters, const QJsonObject &row)
{
    if (filters.rotationSymbolFilter != kAll && textOf(row.value(u"symbol"_s)) != filters.rotationSymbolFilter)
        return false;
    if (filters.direction != kAll && textOf(row.value(u"direction"_s)).toUpper() != filters.direction)
        return false;
    // Written so that a confidence of NaN passes, as the comparison below it would fail.
    if (numberOf(row.value(u"confidence"_s)) < filters.minimumConfidence)
        return false;
    const QString countKey = eventCountKey(filters.event);
    return countKey.isEmpty() || toIntLoose(QVariant(row.value(countKey))) > 0;
}

int compareLeaders(const LeaderFilters &filters, const QJsonObject &a, const QJsonObject &b)
{
    const QString key = sortKey(filters.leaderSort);
    return compareRanked(rankedOf(key, a), rankedOf(key, b));
}

QList<QJsonObject> filteredLeaders(const LeaderFilters &filters, const std::optional<QJsonObject> &data, bool limit)
{
    if (!data)
        return {};
    const QString key = sortKey(filters.leaderSort);
    std::vector<Ranked> ranked;
    for (QJsonObject &row : rowsOf(data->value(u"leaderboard"_s))) {
        if (leaderMatchesFilters(filters, row))
            ranked.push_back(rankedOf(key, std::move(row)));
    }
    // Pointers are sorted: moving the rows themselves costs more than comparing them.
    std::vector<const Ranked *> order;
    order.reserve(ranked.size());
    for (const Ranked &entry : ranked)
        order.push_back(&entry);
    std::stable_sort(order.begin(), order.end(),
                     [](const Ranked *a, const Ranked *b) { return compareRanked(*a, *b) < 0; });
    const std::size_t kept = limit ? std::min(order.size(), std::size_t(std::max(filters.leaderLimit, 0))) : order.size();
    QList<QJsonObject> rows;
    rows.reserve(qsizetype(kept));
    for (std::size_t i = 0; i < kept; ++i)
        rows.append(order[i]->row);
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
