#include "panels/macd/insights/macd_history_paging.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QHash>
#include <QJsonArray>

#include "chart/base/chart_window.h"
#include "panels/macd/insights/macd_analytics.h"
#include "panels/macd/insights/macd_answer_readers.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// What the turn test reads of one profile of a row, read once per row rather than once per
// comparison: the JSON lookups, not the comparisons, are what thinning costs.
struct ProfileDigest
{
    QString key;
    bool isObject = false;
    QJsonValue direction;
    MacdHistogram histogram;
};

// A row's profiles in key order; none when "macd_profiles" is not an object.
struct RowDigest
{
    bool isObject = false;
    std::vector<ProfileDigest> profiles;
};

RowDigest digestOf(const QJsonValue &profiles)
{
    RowDigest digest;
    if (!profiles.isObject())
        return digest;
    digest.isObject = true;
    const QJsonObject object = profiles.toObject();
    digest.profiles.reserve(std::size_t(object.size()));
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        ProfileDigest profile{it.key(), it.value().isObject(), {}, {}};
        if (profile.isObject) {
            const QJsonObject values = it.value().toObject();
            profile.direction = values.value(u"direction"_s);
            profile.histogram = macdNumberOf(values.value(u"histogram"_s));
        }
        digest.profiles.push_back(std::move(profile));
    }
    // Iteration follows the object's own order; the walk below needs them sorted.
    std::sort(digest.profiles.begin(), digest.profiles.end(),
              [](const ProfileDigest &a, const ProfileDigest &b) { return a.key < b.key; });
    return digest;
}

// The "direction" values as upper-cased texts (none when absent) differ.
bool directionsDiffer(const QJsonValue &a, const QJsonValue &b)
{
    if (a == b)
        return false;
    const MacdDirection x = macdTextOf(a);
    const MacdDirection y = macdTextOf(b);
    if (!x || !y)
        return x.has_value() != y.has_value();
    return x->compare(*y, Qt::CaseInsensitive) != 0;
}

// Keys only one row holds cannot differ: the other holds no object there.
bool digestsDiffer(const RowDigest &a, const RowDigest &b)
{
    if (!a.isObject || !b.isObject)
        return false;
    auto x = a.profiles.begin();
    auto y = b.profiles.begin();
    while (x != a.profiles.end() && y != b.profiles.end()) {
        const int order = x->key.compare(y->key);
        if (order < 0) {
            ++x;
            continue;
        }
        if (order > 0) {
            ++y;
            continue;
        }
        if (x->isObject && y->isObject) {
            if (directionsDiffer(x->direction, y->direction))
                return true;
            if (x->histogram && y->histogram && crossoverOf(x->histogram, y->histogram))
                return true;
        }
        ++x;
        ++y;
    }
    return false;
}

QJsonArray arrayOf(const QList<QJsonObject> &objects)
{
    QJsonArray result;
    for (const QJsonObject &object : objects)
        result.append(object);
    return result;
}
} // namespace

QList<int> pickEvenly(const QList<int> &ascending, int n)
{
    const qsizetype m = ascending.size();
    if (n <= 0 || m == 0)
        return {};
    if (n >= m)
        return ascending;
    if (n == 1)
        return {ascending[m / 2]};
    QList<int> result;
    result.reserve(n);
    for (int i = 0; i < n; ++i) {
        const qsizetype position = qsizetype(std::round(double(m - 1) * i / (n - 1)));
        const int entry = ascending[position];
        if (result.isEmpty() || result.last() != entry)
            result.append(entry);
    }
    return result; // positions rise with i, so the entries stay sorted
}

bool macdSamplesDiffer(const QJsonObject &a, const QJsonObject &b)
{
    return digestsDiffer(digestOf(a.value(u"macd_profiles"_s)), digestOf(b.value(u"macd_profiles"_s)));
}

QList<QJsonObject> thinMacdSamples(const QList<QJsonObject> &rows, const QSet<QString> &eventKeys)
{
    const int c = int(rows.size());
    if (c <= kMacdMaxSamples)
        return rows;
    QHash<QString, int> lastRowOfKey;
    lastRowOfKey.reserve(c);
    for (int i = 0; i < c; ++i) {
        const QString key = truncateLabel(rows[i].value(u"timestamp"_s));
        if (!key.isEmpty())
            lastRowOfKey.insert(key, i);
    }
    std::vector<char> kept(std::size_t(c), 0);
    kept[0] = kept[std::size_t(c - 1)] = 1;
    int budget = kMacdMaxSamples - 2;
    const auto keep = [&](const QList<int> &picked) {
        for (const int i : picked) {
            if (!kept[std::size_t(i)]) {
                kept[std::size_t(i)] = 1;
                --budget;
            }
        }
    };

    std::vector<char> isEvent(std::size_t(c), 0);
    for (const QString &key : eventKeys) {
        const auto found = lastRowOfKey.constFind(key);
        if (found != lastRowOfKey.constEnd())
            isEvent[std::size_t(*found)] = 1;
    }
    QList<int> events;
    for (int i = 1; i < c - 1; ++i) {
        if (isEvent[std::size_t(i)])
            events.append(i);
    }
    keep(pickEvenly(events, budget));

    if (budget > 0) {
        std::vector<RowDigest> digests;
        digests.reserve(std::size_t(c));
        for (int i = 0; i < c; ++i)
            digests.push_back(digestOf(rows[i].value(u"macd_profiles"_s)));
        std::vector<char> turns(std::size_t(c), 0);
        for (int j = 1; j < c; ++j) {
            if (digestsDiffer(digests[std::size_t(j - 1)], digests[std::size_t(j)]))
                turns[std::size_t(j - 1)] = turns[std::size_t(j)] = 1;
        }
        QList<int> turning;
        for (int i = 0; i < c; ++i) {
            if (turns[std::size_t(i)] && !kept[std::size_t(i)])
                turning.append(i);
        }
        keep(pickEvenly(turning, budget));
    }
    if (budget > 0) {
        QList<int> rest;
        for (int i = 1; i < c - 1; ++i) {
            if (!kept[std::size_t(i)])
                rest.append(i);
        }
        keep(pickEvenly(rest, budget));
    }
    QList<QJsonObject> result;
    result.reserve(kMacdMaxSamples);
    for (int i = 0; i < c; ++i) {
        if (kept[std::size_t(i)])
            result.append(rows[i]);
    }
    return result;
}

MacdPageMerge mergeOlderMacdPage(const QJsonObject &current, const QJsonObject &page)
{
    const auto joined = [&](const QString &key) {
        return mapListOf(page.value(key)) + mapListOf(current.value(key));
    };
    const QList<QJsonObject> signalEvents = joined(u"signal_events"_s);
    const QList<QJsonObject> divergences = joined(u"divergences"_s);
    const QList<QJsonObject> tradeEvents = joined(u"trade_events"_s);

    QSet<QString> eventKeys;
    for (const QJsonObject &event : signalEvents)
        eventKeys.insert(truncateLabel(event.value(u"timestamp"_s)));
    for (const QJsonObject &event : divergences)
        eventKeys.insert(truncateLabel(event.value(u"timestamp"_s)));
    for (const QJsonObject &trade : tradeEvents) {
        eventKeys.insert(truncateLabel(trade.value(u"entry_time"_s)));
        eventKeys.insert(truncateLabel(trade.value(u"exit_time"_s)));
    }
    eventKeys.remove(QString());

    const QList<QJsonObject> rows = thinMacdSamples(macdRowsOf(page) + macdRowsOf(current), eventKeys);
    QSet<QString> rowKeys;
    rowKeys.reserve(rows.size());
    for (const QJsonObject &row : rows) {
        const QString key = truncateLabel(row.value(u"timestamp"_s));
        if (!key.isEmpty())
            rowKeys.insert(key);
    }
    QList<QJsonObject> prices;
    for (const QJsonObject &point : joined(u"price_data"_s)) {
        if (rowKeys.contains(truncateLabel(point.value(u"timestamp"_s))))
            prices.append(point);
    }

    MacdPageMerge merge{current, int(rows.size())};
    merge.response.insert(u"data"_s, arrayOf(rows));
    merge.response.insert(u"price_data"_s, arrayOf(prices));
    merge.response.insert(u"signal_events"_s, arrayOf(signalEvents));
    merge.response.insert(u"divergences"_s, arrayOf(divergences));
    merge.response.insert(u"trade_events"_s, arrayOf(tradeEvents));
    return merge;
}

QJsonObject mergeOlderTimelinePage(const QJsonObject &current, const QList<QJsonObject> &pageRows)
{
    QJsonObject merged = current;
    merged.insert(u"data"_s, arrayOf(pageRows + macdRowsOf(current)));
    return merged;
}

IndexRange macdVisibleRange(int rowCount, double zoom, double translateX, double width)
{
    if (rowCount < 1)
        return {};
    return visibleIndexRangeFromTransform(rowCount, std::max(rowCount - 1, 1), 0.0, zoom, translateX, width);
}

IndexRange clampMacdVisibleRange(int rowCount, int storedStart, int storedEnd)
{
    if (rowCount < 1)
        return {};
    const int first = std::clamp(storedStart, 0, rowCount - 1);
    const int last = storedEnd >= first ? std::clamp(storedEnd, first, rowCount - 1) : rowCount - 1;
    return {first, last};
}

} // namespace vantorel
