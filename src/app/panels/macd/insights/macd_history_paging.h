#pragma once

#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

#include "chart/base/chart_units.h"
#include "panels/macd/insights/macd_sample_table.h"

namespace vantorel {

// The MACD view keeps at most this many sample rows.
inline constexpr int kMacdMaxSamples = 4000;

// Up to n entries of an ascending list, evenly spread, always with its ends.
QList<int> pickEvenly(const QList<int> &ascending, int n);
// A profile's direction text or histogram sign differs between two neighbouring rows.
bool macdSamplesDiffer(const QJsonObject &a, const QJsonObject &b);
// At most kMacdMaxSamples rows: the ends, then rows at event minutes, then rows where a profile
// turns, then evenly spread ones.
QList<QJsonObject> thinMacdSamples(const QList<QJsonObject> &rows, const QSet<QString> &eventKeys);
// The same rule over rows already read into a table: the ascending indices kept.
QList<int> thinnedMacdIndices(const MacdSampleTable &table, const QSet<QString> &eventKeys);

// An older MACD page merged in front of the answer: rows thinned, price points kept only at kept
// rows, the three event lists joined page first.
struct MacdPageMerge
{
    QJsonObject response;
    int keptRows = 0;
    MacdSampleTable table; // of the kept rows
};
MacdPageMerge mergeOlderMacdPage(const QJsonObject &current, const QJsonObject &page);
// The same with the rows of both already read into tables.
MacdPageMerge mergeOlderMacdPage(const QJsonObject &current, const MacdSampleTable &currentTable,
                                 const QJsonObject &page, const MacdSampleTable &pageTable);
// The Signal Timeline's merge: the page's rows in front, nothing removed.
QJsonObject mergeOlderTimelinePage(const QJsonObject &current, const QList<QJsonObject> &pageRows);

// The visible MACD rows for n rows, with two of margin on each side.
IndexRange macdVisibleRange(int rowCount, double zoom, double translateX, double width);
// The stored range fitted to n rows; a stored end before the start means "to the last row".
IndexRange clampMacdVisibleRange(int rowCount, int storedStart, int storedEnd);

} // namespace vantorel
