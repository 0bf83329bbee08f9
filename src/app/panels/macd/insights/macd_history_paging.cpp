/*
 * Joins an older page of history to the answer already held and keeps the MACD rows within
 * kMacdMaxSamples. A merge puts the page first, collects the minute keys of all events, thins the
 * joined rows by priority and then drops price points whose row is gone. Thinning works on indices
 * into a MacdSampleTable, so table and row list must match one for one. The timeline merge skips
 * thinning, and two range helpers at the end choose which rows are in view.
 */
#include "panels/macd/insights/macd_history_paging.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QHash>
#include <QJsonArray>

#include "chart/base/chart_window.h"
#include "panels/macd/insights/macd_analytics.h"
#include "panels/macd/insights/macd_answer_readers.h"
#include "panels/macd/insights/macd_sample_table.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
QJsonArray arrayOf(const QList<QJsonObject> &objects)
{
    QJsonArray result;
    for (const QJsonObject &object : objects)
        result.append(object);
    return result;
}
} // namespace

// Spreads n positions over 0..m-1 by rounding. With m = 10 and n = 4 they are 0, 3, 6 and 9; with
// m = 5 and n = 4 they are 0, 1, 3 and 4. Because n is below m here, the step exceeds 1 and no
// position repeats.
QList<int> pickEvenly(const QList<int> &ascending, int n)
{
    const qsizetype m = ascending.size();
    if (n <= 0 || m == 0)
        return {};
    if (n >= m)
        return ascending;
    // Handled apart because the formula below divides by n - 1; a single pick takes the middle
    // entry, not an end.
    if (n == 1)
        return {ascending[m / 2]};
    QList<int> result;
    result.reserve(n);
    for (int i = 0; i < n; ++i) {
        const qsizetype position = qsizetype(std::round(double(m - 1) * i / (n - 1)));
        const int entry = ascending[position];
        // Drops equal neighbours, so a list with repeated values may return fewer than n entries.
        if (result.isEmpty() || result.last() != entry)
            result.append(entry);
    }
    return result; // positions rise with i, so the entries stay sorted
}

bool macdSamplesDiffer(const QJsonObject &a, const QJsonObject &b)
{
    return MacdSampleTable::of({a, b}).rowsDiffer(0, 1);
}

// Spends a fixed budget in order of importance: ends, events, turns, then filler. Each pass sees
// only what the earlier ones left, so moving a pass changes which rows survive. The event keys
// must have the same form as the table's labels, or no event row is found.
QList<int> thinnedMacdIndices(const MacdSampleTable &table, const QSet<QString> &eventKeys)
{
    const int c = table.rowCount();
    QList<int> all;
    if (c <= kMacdMaxSamples) {
        all.reserve(c);
        for (int i = 0; i < c; ++i)
            all.append(i);
        return all;
    }
    // When several rows share a label the later insert replaces the earlier, so an event marks the
    // last of them. Rows without a label can't be matched.
    QHash<QString, int> lastRowOfKey;
    lastRowOfKey.reserve(c);
    for (int i = 0; i < c; ++i) {
        if (!table.label(i).isEmpty())
            lastRowOfKey.insert(table.label(i), i);
    }
    std::vector<char> kept(std::size_t(c), 0);
    kept[0] = kept[std::size_t(c - 1)] = 1;
    // The two ends are already paid for. They are distinct rows, since c is above kMacdMaxSamples
    // from here on.
    int budget = kMacdMaxSamples - 2;
    // Charges the budget only for rows not kept before. Each pass asks pickEvenly for at most the
    // remaining budget, so it can't fall below zero.
    const auto keep = [&](const QList<int> &picked) {
        for (const int i : picked) {
            if (!kept[std::size_t(i)]) {
                kept[std::size_t(i)] = 1;
                --budget;
            }
        }
    };

    // Marking by index and scanning afterwards yields the ascending list pickEvenly needs; the set
    // of keys has no order of its own.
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
        std::vector<char> turns(std::size_t(c), 0);
        for (int j = 1; j < c; ++j) {
            // Marks both sides of a change, so the last row before a turn and the first one after
            // it both compete for a place.
            if (table.rowsDiffer(j - 1, j))
                turns[std::size_t(j - 1)] = turns[std::size_t(j)] = 1;
        }
        QList<int> turning;
        for (int i = 0; i < c; ++i) {
            if (turns[std::size_t(i)] && !kept[std::size_t(i)])
                turning.append(i);
        }
        keep(pickEvenly(turning, budget));
    }
    // The unkept rows always outnumber the remaining budget here, so this pass uses all of it and
    // the result has exactly kMacdMaxSamples rows.
    if (budget > 0) {
        QList<int> rest;
        for (int i = 1; i < c - 1; ++i) {
            if (!kept[std::size_t(i)])
                rest.append(i);
        }
        keep(pickEvenly(rest, budget));
    }
    all.reserve(kMacdMaxSamples);
    for (int i = 0; i < c; ++i) {
        if (kept[std::size_t(i)])
            all.append(i);
    }
    return all;
}

QList<QJsonObject> thinMacdSamples(const QList<QJsonObject> &rows, const QSet<QString> &eventKeys)
{
    // Returns early to avoid building a table for rows that would all be kept anyway.
    if (rows.size() <= kMacdMaxSamples)
        return rows;
    QList<QJsonObject> result;
    result.reserve(kMacdMaxSamples);
    for (const int i : thinnedMacdIndices(MacdSampleTable::of(rows), eventKeys))
        result.append(rows[i]);
    return result;
}

MacdPageMerge mergeOlderMacdPage(const QJsonObject &current, const QJsonObject &page)
{
    return mergeOlderMacdPage(current, MacdSampleTable::of(macdRowsOf(current)), page,
                              MacdSampleTable::of(macdRowsOf(page)));
}

// Each table must have been read from the macdRowsOf rows of its own answer, in the same order,
// because indices found in the joined table are used to pick from the joined rows.
MacdPageMerge mergeOlderMacdPage(const QJsonObject &current, const MacdSampleTable &currentTable,
                                 const QJsonObject &page, const MacdSampleTable &pageTable)
{
    const auto joined = [&](const QString &key) {
        return mapListOf(page.value(key)) + mapListOf(current.value(key));
    };
    const QList<QJsonObject> signalEvents = joined(u"signal_events"_s);
    const QList<QJsonObject> divergences = joined(u"divergences"_s);
    const QList<QJsonObject> tradeEvents = joined(u"trade_events"_s);

    // Trades add both their entry and exit minute, so each end of a trade can hold its row through
    // thinning.
    QSet<QString> eventKeys;
    for (const QJsonObject &event : signalEvents)
        eventKeys.insert(truncateLabel(event.value(u"timestamp"_s)));
    for (const QJsonObject &event : divergences)
        eventKeys.insert(truncateLabel(event.value(u"timestamp"_s)));
    for (const QJsonObject &trade : tradeEvents) {
        eventKeys.insert(truncateLabel(trade.value(u"entry_time"_s)));
        eventKeys.insert(truncateLabel(trade.value(u"exit_time"_s)));
    }
    // Events without a time, such as trades with no exit yet, give an empty key, which names no
    // row.
    eventKeys.remove(QString());

    // Page before current, as in the joined table on the next line; changing one order alone would
    // pick the wrong rows.
    const QList<QJsonObject> allRows = macdRowsOf(page) + macdRowsOf(current);
    const MacdSampleTable allTable = MacdSampleTable::joined(pageTable, currentTable);
    const QList<int> keptIndices = thinnedMacdIndices(allTable, eventKeys);
    QJsonArray rows;
    QSet<QString> rowKeys;
    rowKeys.reserve(keptIndices.size());
    for (const int i : keptIndices) {
        rows.append(allRows[i]);
        if (!allTable.label(i).isEmpty())
            rowKeys.insert(allTable.label(i));
    }
    QJsonArray prices;
    for (const QJsonObject &point : joined(u"price_data"_s)) {
        // Matches by minute key against the kept rows, so a price point without a timestamp, or at
        // a minute that was thinned out, is dropped.
        if (rowKeys.contains(truncateLabel(point.value(u"timestamp"_s))))
            prices.append(point);
    }

    // Starts from a copy of current, so keys not replaced below, has_more_history among them, keep
    // the current answer's value and not the page's.
    MacdPageMerge merge{current, int(keptIndices.size()), allTable.selected(keptIndices)};
    merge.response.insert(u"data"_s, rows);
    merge.response.insert(u"price_data"_s, prices);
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
    // The span is at least 1, so a single row doesn't pass a zero span to the transform.
    return visibleIndexRangeFromTransform(rowCount, std::max(rowCount - 1, 1), 0.0, zoom, translateX, width);
}

IndexRange clampMacdVisibleRange(int rowCount, int storedStart, int storedEnd)
{
    if (rowCount < 1)
        return {};
    const int first = std::clamp(storedStart, 0, rowCount - 1);
    // Compares with the clamped start. For 100 rows, 20..150 becomes 20..99, 50..-1 becomes
    // 50..99, and 120..130 collapses to 99..99.
    const int last = storedEnd >= first ? std::clamp(storedEnd, first, rowCount - 1) : rowCount - 1;
    return {first, last};
}

} // namespace vantorel
