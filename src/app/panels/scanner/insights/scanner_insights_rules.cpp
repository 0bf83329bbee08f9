/*
 * Holds stateless functions that read loosely typed scanner answers and prepare them for the state
 * and for display. A missing or odd member gives a default, an empty result or a skipped row
 * rather than an error. Paging uses several of them in turn: olderPageBeforeTime finds the time to
 * ask before, mergeOlderRows joins the new page to the rows at hand, and distinctTimestampCount
 * measures both sides for the zoom.
 */
#include "panels/scanner/insights/scanner_insights_rules.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include <QHash>

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
const QStringList kTimeframes{u"5m"_s, u"15m"_s, u"30m"_s, u"1h"_s, u"2h"_s,
                              u"4h"_s, u"6h"_s,  u"8h"_s,  u"12h"_s, u"1d"_s};

bool isWindow(qint64 hours)
{
    return hours == 1 || hours == 4 || hours == 12 || hours == 24;
}

QString textOf(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble()) {
        const double d = value.toDouble();
        // Below 9e15 a double still holds each whole number exactly, so 5.0 becomes "5"; other
        // numbers get 17 significant digits, enough to tell any two doubles apart.
        return d == std::trunc(d) && std::abs(d) < 9e15 ? QString::number(qint64(d)) : QString::number(d, 'g', 17);
    }
    if (value.isBool())
        return value.toBool() ? u"true"_s : u"false"_s;
    return {};
}
// A row's "timestamp_ms|timeframe" key without building the text: a whole number compares as
// itself, any other value as its text, which equals exactly when the texts would.
struct RowKey
{
    bool whole = false;
    qint64 ms = 0;
    QString time;
    QString timeframe;
    bool operator==(const RowKey &) const = default;
};

size_t qHash(const RowKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.whole, key.ms, key.time, key.timeframe);
}

RowKey keyOf(const QJsonValue &ms, const QJsonObject &row, const QJsonValue &timeframe)
{
    RowKey key;
    key.timeframe = timeframe.isString() ? timeframe.toString() : textOf(timeframe);
    if (ms.isDouble()) {
        const double d = ms.toDouble();
        if (d == std::trunc(d) && std::abs(d) < 9e15) {
            key.whole = true;
            key.ms = qint64(d);
            return key;
        }
    }
    // The "timestamp" text is used only when "timestamp_ms" is missing or null; a value of another
    // kind, such as 1.5, is keyed by its own text.
    key.time = ms.isUndefined() || ms.isNull() ? textOf(row.value(QLatin1StringView("timestamp"))) : textOf(ms);
    return key;
}
} // namespace

int storedWindowHours(std::optional<qint64> saved)
{
    return saved && isWindow(*saved) ? int(*saved) : 4;
}

std::optional<int> answerWindowHours(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double hours = value.toDouble();
    if (hours != std::trunc(hours) || !isWindow(qint64(hours)))
        return std::nullopt;
    return int(hours);
}

int timeframeOrderIndex(const QString &timeframe)
{
    const qsizetype index = kTimeframes.indexOf(timeframe);
    // 10 is one past the last index, so an unknown timeframe sorts after "1d".
    return index < 0 ? 10 : int(index);
}

std::optional<qint64> wholeTimestampMs(const QJsonValue &value)
{
    if (!value.isDouble() || !std::isfinite(value.toDouble()))
        return std::nullopt;
    return qint64(std::trunc(value.toDouble()));
}

std::optional<qint64> olderPageBeforeTime(const QJsonObject &analysis)
{
    std::optional<qint64> smallest;
    for (const QJsonValue &row : analysis.value(QLatin1StringView("data")).toArray()) {
        if (!row.isObject())
            continue;
        // Taking the minimum makes the result independent of row order: times 300, 100 and 200
        // give 100.
        if (const std::optional<qint64> ms = wholeTimestampMs(row.toObject().value(QLatin1StringView("timestamp_ms"))))
            smallest = smallest ? std::min(*smallest, *ms) : *ms;
    }
    return smallest;
}

// Adding the new rows first and the current ones second lets a current row win a shared key. With
// new rows A at 100 and B at 200, and current rows C at 200 and D at 300, all in "5m", the result
// is A, C, D.
QJsonArray mergeOlderRows(const QJsonArray &newRows, const QJsonArray &currentRows)
{
    // Insertion order by key; a repeated key replaces the value in its first place.
    struct Row
    {
        QJsonValue value;
        qint64 ms;
        int order;
        bool replaced = false;
    };
    std::vector<Row> merged;
    merged.reserve(std::size_t(newRows.size() + currentRows.size()));
    QHash<RowKey, qsizetype> place;
    place.reserve(newRows.size() + currentRows.size());
    const auto add = [&](const QJsonArray &rows) {
        for (const QJsonValue value : rows) {
            if (!value.isObject())
                continue;
            const QJsonObject row = value.toObject();
            const QJsonValue ms = row.value(QLatin1StringView("timestamp_ms"));
            const QJsonValue timeframe = row.value(QLatin1StringView("timeframe"));
            const RowKey key = keyOf(ms, row, timeframe);
            const auto found = place.constFind(key);
            if (found != place.constEnd()) {
                merged[std::size_t(*found)].value = value;
                merged[std::size_t(*found)].replaced = true;
                continue;
            }
            place.insert(key, qsizetype(merged.size()));
            // A row without a numeric time gets 0 and so sorts before rows with positive times.
            merged.push_back({value, wholeTimestampMs(ms).value_or(0), timeframeOrderIndex(key.timeframe)});
        }
    };
    add(newRows);
    add(currentRows);
    // The kept version of a key sorts by its own time and timeframe.
    for (Row &row : merged) {
        if (!row.replaced)
            continue;
        // The sort values are read again because equal keys can hide different times: the text
        // "1.5" and the number 1.5 share a key, yet read as 0 and 1.
        const QJsonObject object = row.value.toObject();
        row.ms = wholeTimestampMs(object.value(QLatin1StringView("timestamp_ms"))).value_or(0);
        row.order = timeframeOrderIndex(textOf(object.value(QLatin1StringView("timeframe"))));
    }
    // Stable, so rows tied on time and order, such as two unknown timeframes at one time, keep
    // their insertion order.
    std::stable_sort(merged.begin(), merged.end(),
                     [](const Row &a, const Row &b) { return a.ms != b.ms ? a.ms < b.ms : a.order < b.order; });
    QJsonArray out;
    for (const Row &row : merged)
        out.append(row.value);
    return out;
}

// Counts times rather than rows, since several timeframes can share one: 5m and 1h rows at 100
// plus a 5m row at 200 give 2.
int distinctTimestampCount(const QJsonArray &rows)
{
    std::set<qint64> seen;
    for (const QJsonValue &row : rows) {
        if (row.isObject()) {
            if (const std::optional<qint64> ms = wholeTimestampMs(row.toObject().value(QLatin1StringView("timestamp_ms"))))
                seen.insert(*ms);
        }
    }
    return int(seen.size());
}

QJsonObject withoutSymbolData(const QJsonObject &analysis)
{
    // Starting from a copy keeps the other members, such as the available symbols and timeframes.
    QJsonObject blank = analysis;
    blank.insert(u"data"_s, QJsonArray());
    blank.insert(u"latest"_s, QJsonValue());
    blank.insert(u"last_updated"_s, QJsonValue());
    blank.insert(u"latest_by_timeframe"_s, QJsonObject());
    blank.insert(u"has_more_history"_s, false);
    return blank;
}

QList<QJsonObject> readingMaps(const QJsonValue &value)
{
    QList<QJsonObject> maps;
    for (const QJsonValue &item : value.toArray()) {
        if (item.isObject())
            maps.append(item.toObject());
    }
    return maps;
}

double insightsCardHeight(bool compact, std::optional<double> availableHeight)
{
    // Without a height a is -58, which gives 590 compact and 500 wide. A height of 400 gives 342
    // and the same two results, while 700 gives 642 in both.
    const double a = availableHeight.value_or(0) - 58;
    if (compact)
        return a >= 360 ? a : 590;
    return std::max(a, 500.0);
}

TrendCounts latestTrendCounts(const QJsonValue &latestByTimeframe)
{
    TrendCounts counts;
    const QJsonObject map = latestByTimeframe.toObject();
    for (auto it = map.begin(); it != map.end(); ++it) {
        if (!it.value().isObject())
            continue;
        // A missing or non-text trend reads as empty text and so counts as neutral.
        const QString trend = it.value().toObject().value(QLatin1StringView("trend")).toString().toUpper();
        if (trend == u"BULLISH"_s)
            ++counts.bullish;
        else if (trend == u"BEARISH"_s)
            ++counts.bearish;
        else
            ++counts.neutral;
    }
    return counts;
}

QStringList insightsCoinOptions(const QJsonValue &availableSymbols, const QString &symbol)
{
    QStringList options;
    for (const QJsonValue &item : availableSymbols.toArray()) {
        const QString text = item.isString() ? item.toString() : QString();
        if (!text.isEmpty() && !options.contains(text))
            options.append(text);
    }
    if (!symbol.isEmpty() && !options.contains(symbol))
        options.append(symbol);
    return options;
}

} // namespace vantorel
