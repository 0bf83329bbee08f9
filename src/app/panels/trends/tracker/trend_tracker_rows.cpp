/*
 * Reads rows and choice lists out of the tracker payload and filters them on the device. Rows are
 * first taken from the payload, then one shared predicate decides which of them pass, both for the
 * visible list and for the counts, so the two cannot disagree about a rule. The functions keep no
 * state and leave their inputs unchanged. Missing or wrongly typed data leads to empty texts,
 * skipped rows or built-in choices rather than to an error.
 */
#include "panels/trends/tracker/trend_tracker_rows.h"

#include <algorithm>

#include <QJsonArray>

#include "foundation/values/value_readers.h"
#include "panels/trends/tracker/trend_vocabulary.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
const QString kAll = u"ALL"_s;

// Lets a field be compared as text whatever its JSON type: the number 5 gives 5 and true gives
// true, while null and a missing key give an empty text.
QString textOf(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isUndefined() || value.isNull())
        return {};
    return value.toVariant().toString();
}

// A key that holds null counts as absent.
bool present(const QJsonObject &row, const QString &key)
{
    const QJsonValue value = row.value(key);
    return !value.isUndefined() && !value.isNull();
}

// Entries are converted but not dropped, so a list of one null yields one empty choice and not the
// built-in list.
QStringList textChoices(const std::optional<QJsonObject> &payload, const QString &key, const QStringList &builtIn)
{
    if (!payload)
        return builtIn;
    const QJsonValue value = payload->value(key);
    if (!value.isArray() || value.toArray().isEmpty())
        return builtIn;
    QStringList list;
    for (const QJsonValue &item : value.toArray())
        list.append(textOf(item));
    return list;
}
} // namespace

QList<QJsonObject> trendTrackerRows(const std::optional<QJsonObject> &payload)
{
    QList<QJsonObject> rows;
    if (!payload)
        return rows;
    const QJsonValue data = payload->value(u"data"_s);
    if (!data.isArray())
        return rows;
    const QJsonArray list = data.toArray();
    rows.reserve(list.size());
    for (const QJsonValue &item : list) {
        if (item.isObject())
            rows.append(item.toObject());
    }
    return rows;
}

// The rules are joined by and, with ALL switching a rule off. Only the direction is upper-cased
// first, so long in a row matches LONG in the filter, while symbol, status and lifecycle must
// match exactly.
bool trendRowFilter(const QJsonObject &row, const TrendRowFilters &f, bool applyStatus, bool applyLifecycle)
{
    if (f.symbol != kAll && textOf(row.value(u"symbol"_s)) != f.symbol)
        return false;
    if (f.direction != kAll && textOf(row.value(u"intraday_direction"_s)).toUpper() != f.direction)
        return false;
    if (applyStatus && f.status != kAll && textOf(row.value(u"status"_s)) != f.status)
        return false;
    if (applyLifecycle && f.lifecycle != kAll && textOf(row.value(u"lifecycle"_s)) != f.lifecycle)
        return false;
    if (f.changedWithin != 0) {
        // Without this check a missing age would be read as 0 and pass as the newest change.
        if (textOf(row.value(u"previous_lifecycle"_s)).trimmed().isEmpty() || !present(row, u"lifecycle_age_minutes"_s))
            return false;
        // The limit itself passes: with 15 chosen, an age of 15 minutes stays and 16 is dropped.
        if (asIntOrZero(row.value(u"lifecycle_age_minutes"_s).toVariant()) > f.changedWithin)
            return false;
    }
    return true;
}

// Switching off the rule for the counted field keeps its other values countable: with the status
// rule on and one status chosen, a count by status could hold only that one.
QHash<QString, int> countTrendRowsByField(const QList<QJsonObject> &rows, const QString &field,
                                          const TrendRowFilters &filters, bool applyStatus, bool applyLifecycle)
{
    QHash<QString, int> counts;
    for (const QJsonObject &row : rows) {
        if (!trendRowFilter(row, filters, applyStatus, applyLifecycle))
            continue;
        const QString value = textOf(row.value(field));
        if (!value.isEmpty())
            ++counts[value];
    }
    return counts;
}

QList<QJsonObject> visibleTrendRows(const QList<QJsonObject> &rows, const TrendRowFilters &filters)
{
    QList<QJsonObject> visible;
    for (const QJsonObject &row : rows) {
        if (trendRowFilter(row, filters))
            visible.append(row);
    }
    return visible;
}

QStringList trendSymbolChoices(const QList<QJsonObject> &rows)
{
    QStringList symbols;
    for (const QJsonObject &row : rows) {
        const QString symbol = textOf(row.value(u"symbol"_s)).trimmed();
        if (!symbol.isEmpty())
            symbols.append(symbol);
    }
    // Sorting comes first because unique removes only neighbouring repeats: B, A, B becomes A, B,
    // B and then A, B.
    std::sort(symbols.begin(), symbols.end());
    symbols.erase(std::unique(symbols.begin(), symbols.end()), symbols.end());
    return symbols;
}

// Covers a stored symbol that is no longer among the rows, which would otherwise filter out every
// row.
QString effectiveTrendSymbol(const QString &stored, const QStringList &choices)
{
    return stored == kAll || choices.contains(stored) ? stored : kAll;
}

QList<int> trendWindowChoices(const std::optional<QJsonObject> &payload)
{
    static const QList<int> builtIn{1, 6, 24};
    if (!payload)
        return builtIn;
    const QJsonValue value = payload->value(u"window_choices"_s);
    if (!value.isArray() || value.toArray().isEmpty())
        return builtIn;
    QList<int> hours;
    for (const QJsonValue &item : value.toArray())
        hours.append(int(asIntOrZero(item.toVariant())));
    return hours;
}

QStringList trendSortChoices(const std::optional<QJsonObject> &payload)
{
    return textChoices(payload, u"sort_choices"_s, trendSortCodes());
}

QStringList trendStatusChoices(const std::optional<QJsonObject> &payload)
{
    return textChoices(payload, u"status_choices"_s, trendStatusCodes());
}

QStringList trendLifecycleChoices(const std::optional<QJsonObject> &payload)
{
    return textChoices(payload, u"lifecycle_choices"_s, trendLifecycleCodes());
}

} // namespace vantorel
